#!/bin/sh
# Runs shellcheck over tools/, the benchmarks' and the tests' scripts (.shellcheckrc).
set -e
cd "$(dirname "$0")/.." || exit 1
shellcheck tools/*.sh tools/plotix-kermit bench/*.sh tests/*/*.sh
echo "shellcheck: clean"
