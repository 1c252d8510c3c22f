# haunt_module(NAME name DEPS a b c [PRIVATE_DEPS x y])
# A static library of every .cpp in the calling folder. Modules that register
# types at static-init time are linked whole (see haunt_link).
function(haunt_module)
  cmake_parse_arguments(M "" "NAME" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${M_NAME} STATIC ${srcs})
  target_include_directories(${M_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  set_property(GLOBAL APPEND PROPERTY HAUNT_LIBS ${M_NAME})
endfunction()

# Link modules whole so their self-registering types are not dropped.
# The archive is named once more inside --whole-archive; the normal link keeps
# the transitive dependencies in order.
function(haunt_link target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE ${lib})
    if(TARGET ${lib})
      get_target_property(kind ${lib} TYPE)
    else()
      set(kind "")
    endif()
    if(NOT kind STREQUAL "INTERFACE_LIBRARY")
      # One option per library: CMake drops repeated identical options, which would leave
      # every archive after the first outside --whole-archive.
      target_link_options(${target} PRIVATE "LINKER:--whole-archive,$<TARGET_FILE:${lib}>,--no-whole-archive")
    endif()
  endforeach()
endfunction()

# haunt_test(NAME name SOURCES ... LIBS ...): one gtest binary, registered with ctest.
function(haunt_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  set(present "")
  foreach(s ${T_SOURCES})
    if(IS_ABSOLUTE ${s} OR EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${s})
      list(APPEND present ${s})
    else()
      message(WARNING "${T_NAME}: missing source ${s}")
    endif()
  endforeach()
  if(NOT present)
    return()
  endif()
  add_executable(${T_NAME} ${present})
  haunt_link(${T_NAME} ${T_LIBS})
  target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${T_NAME} PRIVATE HAUNT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "HAUNT_DATA=${CMAKE_SOURCE_DIR}/data")
endfunction()
