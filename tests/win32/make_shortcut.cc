// Test helper: makes a real shell shortcut in the user's Recent folder, the
// way the desktop does when a document is opened.
// Usage: make_shortcut TARGET NAME   (NAME like "曲楽譜.txt.lnk")
#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

int main() {
  int argc = 0;
  // Wide arguments keep the Japanese TARGET and NAME intact. Entry 0 is the program, so exactly
  // three are needed.
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 3) {
    std::fputs("usage: make_shortcut TARGET NAME\n", stderr);
    return 2;
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  wchar_t* recent = nullptr;
  // KF_FLAG_CREATE makes the Recent folder if it is absent. The returned string is freed once
  // copied into path.
  if (FAILED(SHGetKnownFolderPath(FOLDERID_Recent, KF_FLAG_CREATE, nullptr,
                                  &recent)))
    return 1;
  const std::wstring path = std::wstring(recent) + L"\\" + argv[2];
  CoTaskMemFree(recent);

  IShellLinkW* link = nullptr;
  IPersistFile* file = nullptr;
  // Each step runs only if every earlier one succeeded, so result holds the first failure and the
  // later steps are skipped.
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr,
                                    CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&link));
  if (SUCCEEDED(result)) result = link->SetPath(argv[1]);
  if (SUCCEEDED(result))
    result = link->QueryInterface(IID_IPersistFile,
                                  reinterpret_cast<void**>(&file));
  if (SUCCEEDED(result)) result = file->Save(path.c_str(), TRUE);
  // The interfaces are released in the reverse order of acquiring them, and only those actually
  // obtained.
  if (file != nullptr) file->Release();
  if (link != nullptr) link->Release();
  CoUninitialize();
  LocalFree(argv);
  if (FAILED(result)) {
    // The failing HRESULT is printed as eight hexadecimal digits.
    std::fprintf(stderr, "make_shortcut: failed (0x%08lx)\n",
                 static_cast<unsigned long>(result));
    return 1;
  }
  return 0;
}
