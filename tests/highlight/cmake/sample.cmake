# Sample for the CMake highlighter: every construct it tells apart.
#[[ A bracket comment over lines
with "quotes" and ${no_reference} inside. ]]
#[=[ A level-1 bracket comment: ]] does not end it ]=]
cmake_minimum_required(VERSION 3.20)
project(kiv VERSION 0.2.0 LANGUAGES CXX)

option(KIV_WERROR "Treat warnings as errors" OFF)
set(KIV_SOURCES src/main.cpp src/text/text_store.cpp)
set(message "A quoted argument with ${PROJECT_NAME}, an escaped \"quote\"
and a second line")
set(raw [[A bracket argument: ${not_a_reference} and "quotes"]])
set(raw2 [=[ Level 1: ]] stays inside ]=])

file(GLOB KIV_HEADERS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.hpp)
add_library(kivcore STATIC ${KIV_SOURCES} ${KIV_HEADERS})
target_compile_features(kivcore PUBLIC cxx_std_20)
target_compile_options(kivcore PRIVATE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra>
  $<$<BOOL:${KIV_WERROR}>:-Werror>)

if(NOT DEFINED ENV{CI} AND CMAKE_BUILD_TYPE STREQUAL "Debug")
  message(STATUS "Debug build on $ENV{USER}")
elseif(WIN32)
  add_compile_definitions(NOMINMAX _WIN32_WINNT=0x0A00)
else()
  message(WARNING "other platform")
endif()

foreach(lang IN ITEMS c cpp python)
  list(APPEND KIV_LANGUAGES ${lang})
endforeach()

function(kiv_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LABELS" ${ARGN})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 60 LABELS "${ARG_LABELS}")
endfunction()

install(TARGETS kivcore DESTINATION lib)
