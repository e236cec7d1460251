#!/bin/sh
# One wineserver for the whole test run. A server that wine starts on its
# own stays 3 s after its last program and holds the test's output pipe
# open meanwhile, so CTest would wait that long after every test.
#   wineserver.sh start   start a persistent server, create/update the prefix
#   wineserver.sh stop    end it
# WINEPREFIX and the other Wine variables come from CTest.
set -u
: "${WINEPREFIX:?}"

case "${1:-}" in
start)
  mkdir -p "$WINEPREFIX"
  # A server left running (one that a build step started ends on its own
  # only seconds later) gives way to ours.
  wineserver -k </dev/null >/dev/null 2>&1
  if ! wineserver -p </dev/null >/dev/null 2>&1; then
    timeout 20 wineserver -w </dev/null >/dev/null 2>&1
    wineserver -p </dev/null >/dev/null 2>&1 || exit 1
  fi
  # Creates the prefix on the first run, brings it up to date afterwards.
  # The services it starts live on: they must not hold CTest's pipes.
  wine wineboot </dev/null >/dev/null 2>&1
  ;;
stop)
  wineserver -k </dev/null >/dev/null 2>&1
  exit 0
  ;;
*)
  echo "usage: $0 start|stop" >&2
  exit 2
  ;;
esac
