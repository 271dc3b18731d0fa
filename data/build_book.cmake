# cmake -DXZ=... -DTERVALO=... -DCOLLECTION=file.pgn.xz -DBOOK=path/openingbook.bin
#       -DMAX_PLY=N -DMIN_PLAY=N -DWIN_LOSE=N -P build_book.cmake
# Unpacks the collection beside the book, builds the book there with `tervalo book create`
# (which replaces the old book only when the whole build succeeds) and removes the unpacked copy.
get_filename_component(folder ${BOOK} DIRECTORY)
set(unpacked ${folder}/bundled-collection.pgn)
set(log ${folder}/openingbook.log)

execute_process(COMMAND ${XZ} -dc ${COLLECTION} OUTPUT_FILE ${unpacked} RESULT_VARIABLE unpack)
if(NOT unpack EQUAL 0)
  file(REMOVE ${unpacked})
  message(FATAL_ERROR "cannot unpack ${COLLECTION}: ${unpack}")
endif()
execute_process(
  COMMAND ${TERVALO} book create openingbook ${unpacked} ${MAX_PLY} ${MIN_PLAY} ${WIN_LOSE}
  WORKING_DIRECTORY ${folder}
  OUTPUT_FILE ${log} ERROR_FILE ${log}
  RESULT_VARIABLE built)
file(REMOVE ${unpacked})
if(NOT built EQUAL 0)
  message(FATAL_ERROR "building the opening book failed (${built}); see ${log}")
endif()
file(STRINGS ${log} summary REGEX "^(parsed|found|book contains)")
foreach(line ${summary})
  message(STATUS "opening book: ${line}")
endforeach()
