# cmake -DCMARK_GFM=... -DINPUT=x.md -DTEMPLATE=page.html.in -DOUTPUT=x.html -P MarkdownToHtml.cmake
# Converts a Markdown file (with tables) to a complete HTML page.
execute_process(COMMAND ${CMARK_GFM} --to html -e table -e autolink ${INPUT}
                OUTPUT_VARIABLE BODY RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmark-gfm failed on ${INPUT}")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
