# Helpers that keep the per-folder CMake files one line long.

set(NV_WARNINGS -Wall -Wextra)

# nv_library(<name> <folder>... [LINK <libs>...]): a static library of every
# source below the folders.
function(nv_library name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  set(sources)
  foreach(dir ${ARG_UNPARSED_ARGUMENTS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${NV_WARNINGS})
  if(ARG_LINK)
    target_link_libraries(${name} ${ARG_LINK})
  endif()
endfunction()

# nv_test_folder(<folder> <libs>...): one test executable for the folder's
# sources, each test registered with CTest.
function(nv_test_folder folder)
  file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT found)
    return()
  endif()
  string(REPLACE "/" "_" exe "test_${folder}")
  add_executable(${exe} ${found})
  target_compile_options(${exe} PRIVATE ${NV_WARNINGS})
  target_link_libraries(${exe} PRIVATE ${ARGN} nv_test_support GTest::gtest GTest::gmock)
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Tests run in the build folder: a compiler cache with a base folder makes
  # the compiler record source paths (__FILE__) relative to it.
  gtest_discover_tests(${exe}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
