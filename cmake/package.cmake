# The Debian package (cpack -G DEB in a build folder): gakufu_VERSION_amd64.deb.
# The caches of the desktop (MIME types, desktop entries, icons) are
# refreshed by the triggers of the packages that own them, so the package
# needs no scripts of its own and its removal leaves nothing behind.
set(CPACK_PACKAGE_NAME gakufu)
set(CPACK_PACKAGE_VENDOR gakufu)
# The address the package names for its maintainer (and the change log's
# entries). The project has no public address yet: example.org stands in
# for it, and a packager gives theirs with -DGAKUFU_PACKAGE_CONTACT=...
set(GAKUFU_PACKAGE_CONTACT "gakufu developers <gakufu@example.org>" CACHE STRING
    "Maintainer of the Debian package: Name <address>")
set(CPACK_PACKAGE_CONTACT "${GAKUFU_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "turn a score written as Japanese text into MIDI and play it")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "gakufu reads a score written as plain Japanese text (…楽譜.txt), writes a\n\
Standard MIDI File beside it (…演奏.mid) and plays it at once. It has no\n\
window of its own: it speaks through dialogs, and the operation guide and\n\
example scores come with it.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Dialogs, the desktop's opener, and a synthesizer with a General MIDI
# sound font for a desktop that has no MIDI player.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "zenity, xdg-utils, fluidsynth, fluid-soundfont-gm")
# xmessage shows the dialogs where zenity is missing; timidity is the
# other synthesizer gakufu can play through; a Japanese font for dialogs
# on a system that has none.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "x11-utils, timidity, fonts-ipafont-gothic")
set(CPACK_STRIP_FILES ON)
include(CPack)
