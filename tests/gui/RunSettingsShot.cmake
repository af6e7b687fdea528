# Runs the windowed game on the settings preview scene under a virtual X server, then checks
# the screenshot. Each run starts from an empty folder so a stale picture can never pass.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/data" "${WORK_DIR}/cache")
set(shot "${WORK_DIR}/settings.png")

# In a sanitizer build the system GL driver, unloaded when the window closes, leaves allocations
# that LeakSanitizer can no longer name (so no suppression matches them). Leaks in our own code
# are the test program's to find; this test is about the picture.
if(DEFINED ENV{ASAN_OPTIONS})
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
else()
  set(ENV{ASAN_OPTIONS} "detect_leaks=0")
endif()

execute_process(
  COMMAND "${XVFB_RUN}" -a -s "-screen 0 1280x720x24"
          "${GAME}" --data-dir "${WORK_DIR}/data" --cache-dir "${WORK_DIR}/cache" --seed 7
                    --scene preview_settings --frames 60 --screenshot "${shot}"
  RESULT_VARIABLE game_result
  OUTPUT_VARIABLE game_out
  ERROR_VARIABLE game_err
  TIMEOUT 100)
message("${game_out}${game_err}")
if(NOT game_result EQUAL 0)
  message(FATAL_ERROR "the game under xvfb-run exited with ${game_result}")
endif()
if(game_out MATCHES "running headless")
  message(FATAL_ERROR "the game found no display and ran headless: the picture would not be the GL renderers'")
endif()
if(NOT EXISTS "${shot}")
  message(FATAL_ERROR "no screenshot was written to ${shot}")
endif()

execute_process(COMMAND "${CHECK}" "${shot}" RESULT_VARIABLE check_result)
if(NOT check_result EQUAL 0)
  message(FATAL_ERROR "the screenshot ${shot} failed its checks (kept for a look)")
endif()
