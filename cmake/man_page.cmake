# man_page(NAME SOURCE OUT_DIR VERSION DATE): the installed copy of a manual
# page. The source page's .TH line reads "Brandoval utilities" with no date,
# so that `man -l` shows it as it stands; the copy made here has the suite's
# version and the build's date in its footer, and is gzipped beside it for
# the install (gzip -n: the same bytes on every build of the same date).
function(man_page name source out_dir version date)
  string(TOUPPER ${name} title)
  file(READ ${source} text)
  string(REGEX MATCH "^\\.TH ${title} 1 \"\" \"Brandoval utilities\" \"User commands\"\n" head
               "${text}")
  if(NOT head)
    message(FATAL_ERROR "${source}: the first line must be "
                        ".TH ${title} 1 \"\" \"Brandoval utilities\" \"User commands\"")
  endif()
  string(LENGTH "${head}" head_length)
  string(SUBSTRING "${text}" ${head_length} -1 body)
  set(page "${out_dir}/${name}.1")
  set(filled ".TH ${title} 1 \"${date}\" \"Brandoval utilities ${version}\" \"User commands\"\n${body}")
  set(old "")
  if(EXISTS ${page})
    file(READ ${page} old)
  endif()
  if(NOT old STREQUAL filled OR NOT EXISTS ${page}.gz)
    file(WRITE ${page} "${filled}")
    execute_process(COMMAND gzip -9 -n -c ${page} OUTPUT_FILE ${page}.gz RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip could not compress ${page}")
    endif()
  endif()
  # An edit of the source page configures the build again.
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()
