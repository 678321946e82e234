#!/usr/bin/env bash
# Sourced by the benchmark scripts: a scratch folder ($work) for one run,
# removed at exit, with the game's own message and settings folders in it,
# so that a run neither reads nor writes the user's.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runtime" "$work/settings" && chmod 700 "$work/runtime"
export QUORVEL_RUNTIME_DIR="$work/runtime"
export QUORVEL_SETTINGS_DIR="$work/settings"
