# Which headers of src/ are the public API: every one except those listed here, which are the
# core's own and are not installed. Public headers are installed under include/kiv/ and declare
# their symbols visible: each opens with "#pragma GCC visibility push(default)" (after
# "#pragma once") and ends with "#pragma GCC visibility pop"; a public header never includes a
# private one. cmake/check_public_headers.cmake (a test) checks both rules.
set(KIV_PRIVATE_HEADERS
  compress/lzhuf_coder.hpp
  compress/lzrw1kh_coder.hpp
  editor/output_block.hpp
  editor/scope_guard.hpp
  editor/styled_runs.hpp
  editor/utf8_text.hpp
  render/kiv_painter.hpp
  render/discard_canvas.hpp
  render/kiv_print_layout.hpp
  render/print_wrap.hpp
  editor/token_resumer.hpp
  language/re_parser.hpp
  language/re_visited.hpp
  language/std_recognisers.hpp
  platform/format.hpp
  platform/ini_file.hpp
  platform/registry.hpp
  platform/string_table.hpp
  settings/key_name_table.hpp
  text/fast_memory_stream.hpp)

# KIV_PUBLIC_HEADERS: the public headers, relative to src/.
if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB_RECURSE _kiv_all_headers RELATIVE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/*.hpp)
else()
  file(GLOB_RECURSE _kiv_all_headers RELATIVE ${PROJECT_SOURCE_DIR}/src CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.hpp)
endif()
set(KIV_PUBLIC_HEADERS ${_kiv_all_headers})
list(REMOVE_ITEM KIV_PUBLIC_HEADERS ${KIV_PRIVATE_HEADERS})
list(SORT KIV_PUBLIC_HEADERS)
