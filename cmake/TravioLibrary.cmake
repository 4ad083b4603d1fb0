# Include directories that follow the layers.
#
# Every header is included from the repository root ("db/Connection.h"), but a
# library exposes only its own folder: at configure time the build tree gets
# include/<name>/<folder> as a symbolic link to the source folder, and that
# include/<name> is the library's include directory. A file that includes from
# a folder whose library it does not link fails to build. The link points at
# the whole folder, so a header's plain include of its neighbour ("CardFile.h")
# still resolves next to it.

# travio_expose_folder(<target> <folder> [PRIVATE|PUBLIC|INTERFACE]):
# <folder> is relative to the source root, e.g. "db" or "tests/support".
function(travio_expose_folder target folder)
  set(scope PUBLIC)
  if(ARGC GREATER 2)
    set(scope ${ARGV2})
  endif()
  string(REPLACE "/" "_" name ${folder})
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  set(link ${root}/${folder})
  set(target_folder ${CMAKE_SOURCE_DIR}/${folder})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
    if(NOT current STREQUAL target_folder)
      file(REMOVE ${link}) # the source tree has moved
    endif()
  endif()
  if(NOT IS_SYMLINK ${link})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${target_folder} ${link} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()
