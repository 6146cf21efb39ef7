# Compares the texts just extracted (EXTRACTED) with the committed template (TEMPLATE), the
# header (dates, versions) aside.
foreach(which EXTRACTED TEMPLATE)
  file(READ ${${which}} text)
  string(FIND "${text}" "\n\n" header_end)
  string(SUBSTRING "${text}" ${header_end} -1 body_${which})
endforeach()
if(NOT body_EXTRACTED STREQUAL body_TEMPLATE)
  message(FATAL_ERROR "The texts in the sources differ from po/md2d-suite.pot. Take the new template:\n"
    "  cp ${EXTRACTED} ${TEMPLATE}\n"
    "then bring every language up to date and translate what is new or fuzzy:\n"
    "  for po in po/*.po; do msgmerge --update --backup=none --no-location --sort-output \"$po\" po/md2d-suite.pot; done")
endif()
