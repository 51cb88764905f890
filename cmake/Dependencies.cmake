# Every library comes from Debian's packages (tools/setup installs them).
find_package(PkgConfig REQUIRED)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(OpenAL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(fmt REQUIRED)
find_package(CLI11 REQUIRED)
find_package(glm REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

add_library(ng_deps INTERFACE)
target_link_libraries(ng_deps INTERFACE
  SDL2::SDL2 SDL2_ttf::SDL2_ttf OpenGL::OpenGL OpenGL::EGL PkgConfig::EPOXY
  PkgConfig::BULLET OpenAL::OpenAL PkgConfig::SNDFILE PkgConfig::IMGUI PkgConfig::STB
  SQLite::SQLite3 CURL::libcurl nlohmann_json::nlohmann_json fmt::fmt glm::glm Threads::Threads)
