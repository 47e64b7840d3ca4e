// stub
#include "app/driver.h"
namespace gakufu { int RunConversion(const RunContext&, Services&, std::ostream&) { return 0; } }
