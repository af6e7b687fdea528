# Runs the windowed game on the run scene under a virtual X server twice, to frames 120 and 300
# of the same seeded run, then checks the later picture and that the world moved between them.
# Each run starts from an empty folder so a stale picture can never pass.
if(NOT DEFINED XVFB_DISPLAY)
  set(XVFB_DISPLAY 99)
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# As for the showcase: the system GL driver's allocations at unload are not ours to find here.
if(DEFINED ENV{ASAN_OPTIONS})
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
else()
  set(ENV{ASAN_OPTIONS} "detect_leaks=0")
endif()

foreach(frames 120 300)
  file(MAKE_DIRECTORY "${WORK_DIR}/data${frames}" "${WORK_DIR}/cache${frames}")
  execute_process(
    COMMAND "${XVFB_RUN}" -n ${XVFB_DISPLAY} -a -s "-screen 0 1280x720x24"
            "${GAME}" --data-dir "${WORK_DIR}/data${frames}" --cache-dir "${WORK_DIR}/cache${frames}" --seed 7
                      --scene run --frames ${frames} --screenshot "${WORK_DIR}/run${frames}.png"
    RESULT_VARIABLE game_result
    OUTPUT_VARIABLE game_out
    ERROR_VARIABLE game_err
    TIMEOUT 100)
  if(NOT game_result EQUAL 0)
    message("${game_out}${game_err}")
    message(FATAL_ERROR "the game under xvfb-run exited with ${game_result} (${frames} frames)")
  endif()
  if(game_out MATCHES "running headless")
    message(FATAL_ERROR "the game found no display and ran headless: the picture would not be the GL renderers'")
  endif()
  if(NOT EXISTS "${WORK_DIR}/run${frames}.png")
    message(FATAL_ERROR "no screenshot was written after ${frames} frames")
  endif()
endforeach()

execute_process(COMMAND "${CHECK}" --run "${WORK_DIR}/run300.png" "${WORK_DIR}/run120.png" RESULT_VARIABLE check_result)
if(NOT check_result EQUAL 0)
  message(FATAL_ERROR "the run screenshots in ${WORK_DIR} failed their checks (kept for a look)")
endif()
