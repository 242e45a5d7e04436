# brisolt_module(NAME DIRS dir... [DEPS target...] [LIBS lib...] [TEST_DEPS target...] [SOURCES_ALONE]
#                [TESTS_ALONE])
#
# One static library from every .cpp below the listed folders (tests excluded), and,
# when the folders hold *_test.cpp files, one GoogleTest executable NAME_tests run by CTest.
# Engine libraries are linked whole so that no static class registration is dropped.
# SOURCES_ALONE keeps the library's files out of BRISOLT_UNITY's batches, TESTS_ALONE those of its
# test program, for files that define the same file-local name.
function(brisolt_module NAME)
  cmake_parse_arguments(M "SOURCES_ALONE;TESTS_ALONE" "" "DIRS;DEPS;LIBS;TEST_DEPS" ${ARGN})
  set(sources "")
  set(tests "")
  foreach(dir ${M_DIRS})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    foreach(file ${dir_sources})
      if(file MATCHES "_test\\.cpp$")
        list(APPEND tests ${file})
      else()
        list(APPEND sources ${file})
      endif()
    endforeach()
  endforeach()

  if(sources)
    if(NOT M_SOURCES_ALONE)
      brisolt_unity_sources(sources ${NAME} ${sources})
    endif()
    add_library(${NAME} STATIC ${sources})
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    set(visibility PUBLIC)
  else()
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    set(visibility INTERFACE)
  endif()
  foreach(dep ${M_DEPS})
    # A header-only module has no archive to link whole.
    set(dep_type "")
    if(TARGET ${dep})
      get_target_property(dep_type ${dep} TYPE)
    endif()
    if(dep_type STREQUAL "INTERFACE_LIBRARY")
      target_link_libraries(${NAME} ${visibility} ${dep})
    else()
      target_link_libraries(${NAME} ${visibility} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    endif()
  endforeach()
  if(M_LIBS)
    target_link_libraries(${NAME} ${visibility} ${M_LIBS})
  endif()

  if(BRISOLT_TESTS AND tests)
    if(NOT M_TESTS_ALONE)
      brisolt_unity_sources(tests ${NAME}_tests ${tests})
    endif()
    add_executable(${NAME}_tests ${tests})
    if(sources)
      target_link_libraries(${NAME}_tests PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${NAME}>")
    else()
      target_link_libraries(${NAME}_tests PRIVATE ${NAME})
    endif()
    target_link_libraries(${NAME}_tests PRIVATE ${M_TEST_DEPS} GTest::gtest GTest::gtest_main)
    add_test(NAME ${NAME} COMMAND ${NAME}_tests)
    set_tests_properties(${NAME} PROPERTIES TIMEOUT 600)
  endif()
endfunction()

# brisolt_unity_sources(OUT_VAR NAME file...)
#
# With BRISOLT_UNITY, sets OUT_VAR to generated files that each include up to
# BRISOLT_UNITY_BATCH of the given files, so that the headers they share are parsed once a batch;
# otherwise to the files themselves. The includes name the files below the checkout, which is on
# every module's include path, so a clone at another path compiles the same text and hits the
# compiler cache.
function(brisolt_unity_sources OUT_VAR NAME)
  if(NOT BRISOLT_UNITY)
    set(${OUT_VAR} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(batches "")
  set(content "")
  set(count 0)
  set(files ${ARGN})
  list(LENGTH files remaining)
  foreach(file ${files})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${file})
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR remaining "${remaining} - 1")
    if(count EQUAL BRISOLT_UNITY_BATCH OR remaining EQUAL 0)
      list(LENGTH batches index)
      set(batch ${CMAKE_CURRENT_BINARY_DIR}/${NAME}_unity/batch_${index}.cpp)
      file(CONFIGURE OUTPUT ${batch} CONTENT "${content}" @ONLY)
      # GCC takes a type in a file's unnamed namespace, such as a test fixture, for one declared in
      # a header.
      set_source_files_properties(${batch} PROPERTIES
        COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>")
      list(APPEND batches ${batch})
      set(content "")
      set(count 0)
    endif()
  endforeach()
  set(${OUT_VAR} ${batches} PARENT_SCOPE)
endfunction()
