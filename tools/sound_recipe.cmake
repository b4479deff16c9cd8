# Synthesises one sound effect from its recipe (assets/sound/NAME.txt):
#   # a comment            lines starting with # are ignored
#   length SECONDS          the length of the sound; the result is cut to it
#   effects ARGS…           SoX's effects, from a null input (synth makes the sound)
# cmake -DSOX=… -DRECIPE=… -DOUT=… -P sound_recipe.cmake
file(STRINGS ${RECIPE} lines)
set(length "")
set(effects "")
foreach(line IN LISTS lines)
  if(line MATCHES "^length +([0-9.]+) *$")
    set(length ${CMAKE_MATCH_1})
  elseif(line MATCHES "^effects +(.+)$")
    separate_arguments(effects UNIX_COMMAND "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(length STREQUAL "" OR effects STREQUAL "")
  message(FATAL_ERROR "sound recipe [${RECIPE}] needs a length and effects line")
endif()
get_filename_component(dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
execute_process(COMMAND ${SOX} -R -V1 -n -r 44100 -c 1 -C 3 ${OUT} ${effects} trim 0 ${length}
  RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "sound recipe [${RECIPE}] failed in SoX")
endif()
