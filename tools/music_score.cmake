# Renders one score (assets/music/NAME.abc) to Ogg: ABC to MIDI, MIDI to a WAV through the
# General MIDI sound font without reverb or chorus, the WAV to Ogg with SoX in repeatable
# mode, so a score gives the same bytes on every build.
# cmake -DABC2MIDI=… -DFLUIDSYNTH=… -DSOX=… -DSOUND_FONT=… -DSCORE=… -DWORK=… -DOUT=… -P music_score.cmake
get_filename_component(workDir ${WORK} DIRECTORY)
get_filename_component(outDir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${workDir} ${outDir})
execute_process(COMMAND ${ABC2MIDI} ${SCORE} -o ${WORK}.mid -silent RESULT_VARIABLE failed OUTPUT_QUIET)
if(NOT failed)
  execute_process(COMMAND ${FLUIDSYNTH} -ni -q -R 0 -C 0 -g 0.7 -r 44100 -O float -T wav -F ${WORK}.wav
                          ${SOUND_FONT} ${WORK}.mid RESULT_VARIABLE failed)
endif()
if(NOT failed)
  execute_process(COMMAND ${SOX} -R -V1 ${WORK}.wav -C 3 ${OUT} RESULT_VARIABLE failed)
endif()
file(REMOVE ${WORK}.mid ${WORK}.wav)
if(failed)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "music score [${SCORE}] could not be rendered")
endif()
