# Runs the windowed game on one scene under a virtual X server for FRAMES frames, then hands the
# last frame's picture to its checker. Each run starts from an empty folder so a stale picture can
# never pass.
#   SCENE, FRAMES, GAME, CHECK, XVFB_RUN, WORK_DIR   what to run and where
#   CHECK_FLAG    optional first argument of the checker (which screen it is looking at)
#   EXPECT_LOG    optional text the game must have logged (the scene reached its screen)
#   MAX_DRAWS     optional ceiling on the world renderer's draw calls per frame
if(NOT DEFINED XVFB_DISPLAY)
  set(XVFB_DISPLAY 99)
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/data" "${WORK_DIR}/cache")
set(shot "${WORK_DIR}/${SCENE}.png")

# In a sanitizer build the system GL driver, unloaded when the window closes, leaves allocations
# that LeakSanitizer can no longer name (so no suppression matches them). Leaks in our own code
# are the test program's to find; this test is about the picture.
if(DEFINED ENV{ASAN_OPTIONS})
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
else()
  set(ENV{ASAN_OPTIONS} "detect_leaks=0")
endif()

execute_process(
  COMMAND "${XVFB_RUN}" -n ${XVFB_DISPLAY} -a -s "-screen 0 1280x720x24"
          "${GAME}" --data-dir "${WORK_DIR}/data" --cache-dir "${WORK_DIR}/cache" --seed 7
                    --scene ${SCENE} --frames ${FRAMES} --screenshot "${shot}"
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
if(DEFINED EXPECT_LOG AND NOT "${game_out}${game_err}" MATCHES "${EXPECT_LOG}")
  message(FATAL_ERROR "the game never logged \"${EXPECT_LOG}\" within ${FRAMES} frames")
endif()
if(NOT EXISTS "${shot}")
  message(FATAL_ERROR "no screenshot was written to ${shot}")
endif()
if(DEFINED MAX_DRAWS)
  string(REGEX MATCH "draw calls per frame: ([0-9.]+)" draw_line "${game_out}${game_err}")
  if(NOT draw_line)
    message(FATAL_ERROR "the world renderer did not report its draw calls")
  endif()
  if(CMAKE_MATCH_1 GREATER ${MAX_DRAWS})
    message(FATAL_ERROR "${SCENE} took ${CMAKE_MATCH_1} draw calls per frame; instancing should keep it at ${MAX_DRAWS} or fewer")
  endif()
endif()

set(check_args "${shot}")
if(DEFINED CHECK_FLAG)
  set(check_args "${CHECK_FLAG}" "${shot}")
endif()
execute_process(COMMAND "${CHECK}" ${check_args} RESULT_VARIABLE check_result)
if(NOT check_result EQUAL 0)
  message(FATAL_ERROR "the screenshot ${shot} failed its checks (kept for a look)")
endif()
