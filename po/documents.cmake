# The translated help pages and man pages, written by po4a from the English pages and the
# catalogues in po/help/ and po/man/ (never committed): help/LANG/{launcher,dravik,web}/*.html and
# man/LANG/*.1 in the build folder. Every LANG.po there is a language; a page without a
# translation yet stays English in it (the test of the catalogues fails meanwhile).
#
# Sets HELP_LANGUAGES and MAN_LANGUAGES (the languages of each set), HELP_TRANSLATED_DIR and
# MAN_TRANSLATED_DIR, and the targets help_translations and man_translations that write them.

find_program(PO4A po4a REQUIRED)

set(HELP_TRANSLATED_DIR ${CMAKE_BINARY_DIR}/help)
set(MAN_TRANSLATED_DIR ${CMAKE_BINARY_DIR}/man)

# One po4a run per document set: its configuration names the English pages and, after "$lang:",
# where each translation goes. Sets <SET>_LANGUAGES.
function(translate_documents set)
  set(config ${CMAKE_SOURCE_DIR}/po/${set}/po4a.cfg)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${config})
  file(STRINGS ${config} lines REGEX "^\\[type:")
  file(GLOB catalogues CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/${set}/*.po)
  set(languages)
  foreach(catalogue ${catalogues})
    get_filename_component(lang ${catalogue} NAME_WE)
    list(APPEND languages ${lang})
  endforeach()
  string(TOUPPER ${set} name)
  set(${name}_LANGUAGES ${languages} PARENT_SCOPE)
  set(sources)
  set(outputs)
  foreach(line ${lines})
    string(REGEX MATCH "^\\[type: *[a-z]+\\] +([^ ]+) +\\$lang:([^ ]+)" found "${line}")
    if(NOT found)
      message(FATAL_ERROR "${config}: cannot read \"${line}\"")
    endif()
    list(APPEND sources ${CMAKE_SOURCE_DIR}/${CMAKE_MATCH_1})
    set(output ${CMAKE_MATCH_2})
    foreach(lang ${languages})
      string(REPLACE "$lang" ${lang} translated ${output})
      list(APPEND outputs ${CMAKE_BINARY_DIR}/${translated})
    endforeach()
  endforeach()
  # --no-update: the build reads the catalogues and never writes them (scripts/update-doc-po.sh
  # does). The English pages are found through --srcdir, the translations go below the build.
  # --force: po4a's own check of what is out of date misses a changed catalogue; ninja decides.
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${PO4A} --force --no-update --srcdir ${CMAKE_SOURCE_DIR} --destdir ${CMAKE_BINARY_DIR} ${config}
    DEPENDS ${config} ${sources} ${catalogues}
    COMMENT "Translating the ${set} pages")
  add_custom_target(${set}_translations ALL DEPENDS ${outputs})
endfunction()

translate_documents(help)
translate_documents(man)

# Every catalogue complete against the English pages and the recipes as they are now; the
# translated man pages render.
add_test(NAME po.documents COMMAND bash ${CMAKE_SOURCE_DIR}/po/tests/documents_test.sh ${CMAKE_SOURCE_DIR}
                                   ${CMAKE_BINARY_DIR} $<TARGET_FILE:chapter_template>)
