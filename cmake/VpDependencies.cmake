# Every external library comes from a Debian package installed by scripts/install-deps.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(SDL2 IMPORTED_TARGET sdl2)

# Standalone Asio is header-only.
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(vp_asio INTERFACE)
target_include_directories(vp_asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(vp_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(vp_asio INTERFACE Threads::Threads)
# gcc warns that Asio's use of std::atomic_thread_fence is not understood by the
# thread sanitizer; the warning is about the header, not our code.
target_compile_options(vp_asio INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-tsan>)

if(VP_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(VP_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
