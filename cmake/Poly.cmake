# Shared settings of every target: warnings, Qt and the reused precompiled header.
add_library(poly_common INTERFACE)
target_compile_options(poly_common INTERFACE -Wall -Wextra -Wno-unused-parameter)
# CI's build prints no warning, and a warning stops it (.ci/run switches this on).
# Off by default: another compiler, build type or sanitizer warns of its own
# and still builds.
option(POLY_WERROR "A warning stops the build" OFF)
if(POLY_WERROR)
  target_compile_options(poly_common INTERFACE -Werror)
endif()
target_compile_definitions(poly_common INTERFACE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER_NOT)
target_link_libraries(poly_common INTERFACE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport)

# poly_library(NAME DIR [DEPS ...]): one static library of every .cpp in DIR.
# Every library folder may include the C++ of the stored forms
# ("#include \"TVDLGFORM_dfm.inc\"", made by formc from resources/forms/*.dfm,
# see platform/formc/CMakeLists.txt): the library links poly_forms, so the
# generated files exist before any of its sources compiles.
function(poly_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _src)
    set(_src ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC poly_common poly_forms ${A_DEPS})
  target_precompile_headers(${name} REUSE_FROM poly_pch)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${POLY_UNITY} UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# poly_test(AREA [DEPS ...]): one test program of every .cpp in tests/AREA.
function(poly_test area)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(test_${area} ${_src})
  target_link_libraries(test_${area} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock poly_test_main)
  target_compile_options(test_${area} PRIVATE ${POLY_TEST_FLAGS})
  # Unity batches make gcc take the included test files for headers and warn of
  # every fixture in an anonymous namespace.
  target_compile_options(test_${area} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  target_precompile_headers(test_${area} REUSE_FROM poly_test_pch)
  set_target_properties(test_${area} PROPERTIES UNITY_BUILD ${POLY_UNITY} UNITY_BUILD_BATCH_SIZE 8)
  set(_env "QT_QPA_PLATFORM=offscreen;POLY_FIXTURES=${CMAKE_CURRENT_SOURCE_DIR}/fixtures;POLY_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  add_test(NAME ${area} COMMAND test_${area} --gtest_brief=1)
  set_tests_properties(${area} PROPERTIES ENVIRONMENT "${_env}" TIMEOUT 600)
  # A second time as a user of a decimal comma starts the program: the C
  # library's printf and strtod then write and read a comma (tools/setup makes
  # the locale).
  add_test(NAME ${area}_cs_CZ COMMAND test_${area} --gtest_brief=1)
  set_tests_properties(${area}_cs_CZ PROPERTIES ENVIRONMENT "${_env};LC_ALL=cs_CZ.UTF-8" TIMEOUT 600)
endfunction()
