#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it.
# When the game is built for the local protocol server (the default) and nothing answers
# on that port, the server is started in the background first, with its state in the
# game's data folder, and stopped again when the game ends.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
BUILD_DIR=${KVX_BUILD_DIR:-build/release}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DKVX_BUILD_TESTS=OFF -DKVX_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target kvx kvx-server

setting() { sed -n "s/^$1:STRING=//p" "$BUILD_DIR/CMakeCache.txt"; }
SERVER_URL=$(setting KVX_SERVER_URL)
SERVER_PORT=$(setting KVX_SERVER_PORT)
answers() { (exec 3<>"/dev/tcp/127.0.0.1/$SERVER_PORT") 2>/dev/null; }

SERVER_PID=""
stop_server() {
  if [ -n "$SERVER_PID" ]; then
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
  fi
}
trap stop_server EXIT
trap 'exit 130' INT TERM

if [ "$SERVER_URL" = "http://127.0.0.1:$SERVER_PORT" ] && ! answers; then
  # The game's data folder, as the game finds it.
  DATA_HOME=${XDG_DATA_HOME:-}
  case "$DATA_HOME" in /*) ;; *) DATA_HOME="$HOME/.local/share" ;; esac
  SERVER_DATA="$DATA_HOME/kvx/server"
  mkdir -p "$SERVER_DATA"
  "$BUILD_DIR/kvx-server" --port "$SERVER_PORT" --data "$SERVER_DATA" --quiet >>"$SERVER_DATA/server.log" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 50); do
    answers && break
    kill -0 "$SERVER_PID" 2>/dev/null || { echo "run.sh: the local server did not start; see $SERVER_DATA/server.log" >&2; SERVER_PID=""; break; }
    sleep 0.1
  done
fi

status=0
"$BUILD_DIR/kvx" "$@" || status=$?
exit "$status"
