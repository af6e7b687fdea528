# The run screen on a phone-shaped window held upright: the HUD tour in a 720 x 1280 window (the
# game's own window is the desktop one, so a small tool opens it), then the portrait checks.
if(NOT DEFINED XVFB_DISPLAY)
  set(XVFB_DISPLAY 99)
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/data" "${WORK_DIR}/cache")
set(shot "${WORK_DIR}/hud_portrait.png")

if(DEFINED ENV{ASAN_OPTIONS})
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
else()
  set(ENV{ASAN_OPTIONS} "detect_leaks=0")
endif()

# The virtual screen is taller than the window, so none of it falls off the screen.
execute_process(
  COMMAND "${XVFB_RUN}" -n ${XVFB_DISPLAY} -a -s "-screen 0 1280x1400x24"
          "${SHOT}" tour_run_hud 720 1280 ${FRAMES} "${shot}" "${WORK_DIR}/data" "${WORK_DIR}/cache"
  RESULT_VARIABLE shot_result
  OUTPUT_VARIABLE shot_out
  ERROR_VARIABLE shot_err
  TIMEOUT 100)
if(NOT shot_result EQUAL 0 OR NOT EXISTS "${shot}")
  message("${shot_out}${shot_err}")
  message(FATAL_ERROR "the portrait window run exited with ${shot_result} and no picture")
endif()
if(NOT "${shot_out}${shot_err}" MATCHES "The screen tour has reached its screen")
  message(FATAL_ERROR "the tour never reached the run screen within ${FRAMES} frames")
endif()

execute_process(COMMAND "${CHECK}" --hud-portrait "${shot}" RESULT_VARIABLE check_result)
if(NOT check_result EQUAL 0)
  message(FATAL_ERROR "the portrait screenshot in ${WORK_DIR} failed its checks (kept for a look)")
endif()
