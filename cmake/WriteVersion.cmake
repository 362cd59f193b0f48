# Writes the app's version source (cmake -P, run at every build): the project version and, in a
# git checkout, what `git describe` says of the commit. The file is rewritten only when the text
# changes, so an unchanged checkout recompiles nothing.
#   -DRB_VERSION=1.2.3 -DRB_SOURCE_DIR=<checkout> -DRB_TEMPLATE=<AppVersion.cpp.in> -DRB_OUT=<file>
set(RB_GIT_DESCRIBE "")
find_program(RB_GIT git)
if(RB_GIT AND EXISTS ${RB_SOURCE_DIR}/.git)
  execute_process(COMMAND ${RB_GIT} -C ${RB_SOURCE_DIR} describe --always --dirty --tags
    OUTPUT_VARIABLE RB_GIT_DESCRIBE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    set(RB_GIT_DESCRIBE "")
  endif()
endif()
configure_file(${RB_TEMPLATE} ${RB_OUT}.new @ONLY)
file(COPY_FILE ${RB_OUT}.new ${RB_OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${RB_OUT}.new)
