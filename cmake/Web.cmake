# The browser build (emcmake). Every engine service builds here too, from its shared sources and
# its web/ form (cmake/Modules.cmake); what exists only on the desktop is left out: the SDL
# loader and the desktop program with its command line in front. Tests and benchmarks run on the
# desktop build (configure this one with RB_TESTS and RB_BENCH off); the page is tested in a browser.
foreach(dir engine/sdl app app/front)
  list(FILTER rb_module_lists EXCLUDE REGEX "/${dir}/CMakeLists[.]txt$")
endforeach()

# The page itself: the program's entry point for the browser, its HTML and the packaged resources.
list(APPEND rb_module_lists ${PROJECT_SOURCE_DIR}/web/CMakeLists.txt)

# Header-only libraries of the machine, seen through a folder of their own: the machine's whole
# /usr/include would put its C library in front of the web toolchain's.
set(rb_web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${rb_web_include})
if(NOT EXISTS ${rb_web_include}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${rb_web_include}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${rb_web_include})
file(WRITE ${CMAKE_BINARY_DIR}/web-cmake/nlohmann_jsonConfig.cmake "# provided by cmake/Web.cmake\n")
file(WRITE ${CMAKE_BINARY_DIR}/web-cmake/nlohmann_jsonConfigVersion.cmake
  "set(PACKAGE_VERSION 3.11)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
set(nlohmann_json_DIR ${CMAKE_BINARY_DIR}/web-cmake CACHE PATH "" FORCE)
# Boost's header-only containers (the range maps), from the same folder.
if(NOT EXISTS ${rb_web_include}/boost)
  file(CREATE_LINK /usr/include/boost ${rb_web_include}/boost SYMBOLIC)
endif()
add_library(Boost::headers INTERFACE IMPORTED GLOBAL)
target_include_directories(Boost::headers SYSTEM INTERFACE ${rb_web_include})

# Exceptions are caught at the routine boundary, as on the desktop. The toolchain's libc++ lacks
# floating-point from_chars and has the coroutine types only under std::experimental: the shims
# are in the engine (engine/core/CharConv.h, engine/routine/Coroutine.h).
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
