# cmake -DXZ=... -DTERVALO=... -DCOLLECTION=file.pgn.xz -DLIBRARY=path/library.db
#       -P build_library.cmake
# Unpacks the collection beside the library, imports it into a new library file with
# `tervalo db import` and puts that in place of the old library only when the import succeeded;
# the unpacked copy is removed.
get_filename_component(folder ${LIBRARY} DIRECTORY)
set(unpacked ${folder}/bundled-library.pgn)
set(partial ${LIBRARY}.partial)
set(log ${folder}/library.log)

file(REMOVE ${partial} ${partial}-wal ${partial}-shm)
execute_process(COMMAND ${XZ} -dc ${COLLECTION} OUTPUT_FILE ${unpacked} RESULT_VARIABLE unpack)
if(NOT unpack EQUAL 0)
  file(REMOVE ${unpacked})
  message(FATAL_ERROR "cannot unpack ${COLLECTION}: ${unpack}")
endif()
execute_process(
  COMMAND ${TERVALO} db import ${partial} ${unpacked}
  OUTPUT_FILE ${log} ERROR_FILE ${log}
  RESULT_VARIABLE imported)
file(REMOVE ${unpacked})
if(NOT imported EQUAL 0)
  file(REMOVE ${partial} ${partial}-wal ${partial}-shm)
  message(FATAL_ERROR "building the game library failed (${imported}); see ${log}")
endif()
file(RENAME ${partial} ${LIBRARY})
file(STRINGS ${log} summary REGEX "^(games read|library)")
foreach(line ${summary})
  message(STATUS "game library: ${line}")
endforeach()
