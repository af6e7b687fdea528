# Runs the windowed game on one of the run's screen tours (tour_run_hud, _pause, _revive) under a
# virtual X server, then checks the picture of that screen. Each run starts from an empty folder
# so a stale picture can never pass.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/data" "${WORK_DIR}/cache")
set(shot "${WORK_DIR}/${SCREEN}.png")

# As for the showcase: the system GL driver's allocations at unload are not ours to find here.
if(DEFINED ENV{ASAN_OPTIONS})
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
else()
  set(ENV{ASAN_OPTIONS} "detect_leaks=0")
endif()

execute_process(
  COMMAND "${XVFB_RUN}" -a -s "-screen 0 1280x720x24"
          "${GAME}" --data-dir "${WORK_DIR}/data" --cache-dir "${WORK_DIR}/cache" --seed 7
                    --scene tour_run_${SCREEN} --frames ${FRAMES} --screenshot "${shot}"
  RESULT_VARIABLE game_result
  OUTPUT_VARIABLE game_out
  ERROR_VARIABLE game_err
  TIMEOUT 100)
if(NOT game_result EQUAL 0)
  message("${game_out}${game_err}")
  message(FATAL_ERROR "the game under xvfb-run exited with ${game_result}")
endif()
if(game_out MATCHES "running headless")
  message(FATAL_ERROR "the game found no display and ran headless: the picture would not be the GL renderers'")
endif()
if(NOT "${game_out}${game_err}" MATCHES "The screen tour has reached its screen")
  message("${game_out}${game_err}")
  message(FATAL_ERROR "the tour never reached the ${SCREEN} screen within ${FRAMES} frames")
endif()
if(NOT EXISTS "${shot}")
  message(FATAL_ERROR "no screenshot was written")
endif()

execute_process(COMMAND "${CHECK}" --${SCREEN} "${shot}" RESULT_VARIABLE check_result)
if(NOT check_result EQUAL 0)
  message(FATAL_ERROR "the ${SCREEN} screenshot in ${WORK_DIR} failed its checks (kept for a look)")
endif()
