# Device storage and the save pipeline: SQLite preferences, pugixml, zlib, OpenSSL.
pkg_check_modules(GATERUN_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(GATERUN_PUGIXML REQUIRED IMPORTED_TARGET pugixml)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(gaterun_platform PRIVATE PkgConfig::GATERUN_SQLITE ZLIB::ZLIB OpenSSL::Crypto)
# The XML serializer's templates (platform/serial/Xml.h) are instantiated in
# game code, so pugixml is part of the platform's interface, as JSON is.
target_link_libraries(gaterun_platform PUBLIC PkgConfig::GATERUN_PUGIXML)
