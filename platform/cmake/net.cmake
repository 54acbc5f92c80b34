# HTTP for the back-ends (cpp-httplib, built by Debian with OpenSSL, so its
# compile flags must match the library's).
pkg_check_modules(GATERUN_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(gaterun_platform PRIVATE PkgConfig::GATERUN_HTTPLIB)
