# Takes the metainfo's screenshots with the player's own -screenshot (cmake -P): the episodes
# played headless on the built data, and the named shots copied out.
#   -DPLAYER=<zozez> -DDATA=<data folder> -DRUN=<scratch folder> -DOUTPUT=<folder> -DSHOTS=<a.png;b.png>
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${RUN}")
file(MAKE_DIRECTORY "${RUN}")
execute_process(
  COMMAND "${PLAYER}" -batchmode -automated -datafolder "${DATA}" -savefolder "${RUN}/save" -screenshot "${RUN}/shots"
  OUTPUT_FILE "${RUN}/player.log" ERROR_FILE "${RUN}/player.log"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the screenshot run ended with ${status}; its output is in ${RUN}/player.log")
endif()
file(MAKE_DIRECTORY "${OUTPUT}")
foreach(shot IN LISTS SHOTS)
  if(NOT EXISTS "${RUN}/shots/${shot}")
    message(FATAL_ERROR "the screenshot run wrote no ${shot} (is there rendering? see ${RUN}/player.log)")
  endif()
  file(COPY_FILE "${RUN}/shots/${shot}" "${OUTPUT}/${shot}")
endforeach()
file(REMOVE_RECURSE "${RUN}")
