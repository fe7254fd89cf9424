#!/bin/sh
# Runs a program on the current X display under openbox, as a clerk's desktop has a window manager
# that frames and places the windows; answers the program's exit code.
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# The manager owns its screen once its supporting window is there (xprop: x11-utils).
tries=0
while [ $tries -lt 50 ] && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    sleep 0.1
    tries=$((tries + 1))
done
"$@"
rc=$?
kill $wm 2>/dev/null
wait $wm 2>/dev/null
exit $rc
