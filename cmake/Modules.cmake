# Helpers that every module, test and benchmark folder uses.
set_property(GLOBAL PROPERTY RB_ENGINE_MODULES_P "")
set_property(GLOBAL PROPERTY RB_SYSTEM_MODULES_P "")

function(rb_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  # g++ 12 at -O3 reports -Wrestrict inside libstdc++'s own std::string concatenation
  # ("text" + str) where no overlap can happen (GCC bug 105329, fixed in 13). Every build type
  # must build warning-free, and rewriting every such expression would only dodge the optimiser.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(RB_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(RB_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Position-dependent executables: a sanitised test program is then some 30 MB smaller (its
  # instrumentation tables need no load-time relocations), and nothing here is a shared object.
  if(NOT EMSCRIPTEN)
    add_compile_options(-fno-pie)
    add_link_options(-no-pie)
  endif()
endif()

# Debug information is written compressed. `make test` keeps a normal and a sanitised tree side by
# side, some 3.4 GB with plain debug sections and 2.1 GB with compressed ones; a test machine's
# disk is not always roomy. Debuggers, addr2line and the sanitisers' symbolisers read them as is.
if(NOT EMSCRIPTEN)
  include(CheckCXXCompilerFlag)
  include(CheckLinkerFlag)
  check_cxx_compiler_flag(-gz RB_COMPILER_HAS_GZ)
  check_linker_flag(CXX -gz RB_LINKER_HAS_GZ)
  if(RB_COMPILER_HAS_GZ AND RB_LINKER_HAS_GZ)
    add_compile_options(-gz)
    add_link_options(-gz)
  endif()
endif()
if(RB_DEVELOPMENT_BUILD)
  add_compile_definitions(RB_DEVELOPMENT_BUILD=1)
endif()

# A service with a desktop and a browser form keeps its interface and shared code in its folder
# and the two forms in its desktop/ and web/ subfolders; each build takes its own form and leaves
# the other's out, whether that form is a part of the service's module or a module of its own.
if(EMSCRIPTEN)
  set(RB_OTHER_FORM desktop)
else()
  set(RB_OTHER_FORM web)
endif()

# rb_module(NAME <name> [ENGINE | UNLISTED] [DEPS <targets...>] [EXCLUDE <regexes...>])
# A static library from every .cpp under the calling folder, leaving out the other build's form
# folder (see RB_OTHER_FORM), every subfolder that holds a CMakeLists.txt (a module of its own)
# and what EXCLUDE matches. ENGINE marks a platform module; the rest are system modules, but for
# an UNLISTED one: a second form of a module, which the umbrella libraries leave out because
# nothing links both forms. Headers are included by their path from the repository root.
function(rb_module)
  cmake_parse_arguments(M "ENGINE;UNLISTED" "NAME" "DEPS;EXCLUDE" ${ARGN})
  # Paths are matched below the module's folder ("/web/x.cpp"), so that where the checkout lies
  # can never leave a source out.
  file(GLOB_RECURSE relative RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE own_lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  set(submodules "")
  foreach(list_file IN LISTS own_lists)
    get_filename_component(sub ${list_file} DIRECTORY)
    list(APPEND submodules "${sub}/")
  endforeach()
  set(srcs "")
  foreach(rel IN LISTS relative)
    set(keep TRUE)
    if("/${rel}" MATCHES "/${RB_OTHER_FORM}/")
      set(keep FALSE)
    endif()
    foreach(sub IN LISTS submodules)
      string(FIND "${rel}" "${sub}" at)
      if(at EQUAL 0)
        set(keep FALSE)
      endif()
    endforeach()
    foreach(ex IN LISTS M_EXCLUDE)
      if("/${rel}" MATCHES "${ex}")
        set(keep FALSE)
      endif()
    endforeach()
    if(keep)
      list(APPEND srcs ${CMAKE_CURRENT_SOURCE_DIR}/${rel})
    endif()
  endforeach()
  if(NOT srcs)
    # A module that is still only headers: keep it a real library so that others can link it.
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/${M_NAME}_empty.cpp)
    file(WRITE ${srcs} "// no sources yet\n")
  endif()
  add_library(${M_NAME} STATIC ${srcs})
  target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
  rb_warnings(${M_NAME})
  if(M_ENGINE)
    set_property(GLOBAL APPEND PROPERTY RB_ENGINE_MODULES_P ${M_NAME})
  elseif(NOT M_UNLISTED)
    set_property(GLOBAL APPEND PROPERTY RB_SYSTEM_MODULES_P ${M_NAME})
  endif()
endfunction()

# rb_test(NAME <name> DEPS <targets...> [PER_FILE] [LABELS ...] [TIMEOUT <seconds>] [COST <seconds>]
#         [ENV <VAR=value...>] [ALONE <files...>])
# One GoogleTest executable from every .cpp in the calling folder, registered with CTest (300 s
# unless TIMEOUT says otherwise; ENV adds to the test's environment). COST is about how long each
# entry runs in the sanitised build: ctest -j starts the costliest first, and a tree that has not
# run its tests yet (a fresh clone) has no measured times of its own to go by, so a long entry
# left to start last would end the run alone. ALONE names files the sanitised build compiles on
# their own rather than with their neighbours (see below): files that define a helper of their own
# under a name a neighbour uses too. PER_FILE registers one
# CTest entry per source file instead, <name>.<File> running the suites named <File> (and
# <File>/... for parameterised ones), so that ctest -j runs a slow folder's files side by side;
# <name>.others runs whatever suite no file is named after, so that none is left out.
function(rb_test)
  cmake_parse_arguments(T "PER_FILE" "NAME;TIMEOUT;COST" "DEPS;LABELS;ENV;ALONE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${T_NAME} ${srcs})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  rb_warnings(${T_NAME})
  # The sanitised build compiles a test program's files together, some eight to a unit: they
  # share the test framework's headers, the fixtures and the engine's, and most of their compile
  # time went to reading and generating those again for each file (test_editor: 66 s of processor
  # time alone, 23 s together). The normal build keeps compiling every file on its own, so a file
  # that leans on another's includes or names still fails there.
  if(RB_SANITIZE)
    set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    foreach(alone IN LISTS T_ALONE)
      set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${alone} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endif()
  set(entries "")
  if(T_PER_FILE)
    set(covered "")
    foreach(src IN LISTS srcs)
      get_filename_component(stem ${src} NAME_WE)
      add_test(NAME ${T_NAME}.${stem} COMMAND ${T_NAME} "--gtest_filter=${stem}.*:${stem}/*.*"
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      list(APPEND entries ${T_NAME}.${stem})
      string(APPEND covered ":${stem}.*:${stem}/*.*")
    endforeach()
    string(SUBSTRING "${covered}" 1 -1 covered)
    add_test(NAME ${T_NAME}.others COMMAND ${T_NAME} "--gtest_filter=-${covered}"
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    list(APPEND entries ${T_NAME}.others)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set(entries ${T_NAME})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${entries} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_FRAMEBUFFER_ACCELERATION=0;RB_RESOURCES=${PROJECT_SOURCE_DIR}/resources;${T_ENV}")
  if(T_LABELS)
    set_tests_properties(${entries} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_COST)
    set_tests_properties(${entries} PROPERTIES COST ${T_COST})
  endif()
endfunction()

# rb_bench(NAME <name> SOURCES <files...> DEPS <targets...>)
function(rb_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${B_NAME} PRIVATE ${B_DEPS} benchmark::benchmark)
  rb_warnings(${B_NAME})
endfunction()
