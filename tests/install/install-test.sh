#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays the installed game headless from `/`, with
# no hint where its data is: it must find share/cellblock beside its bin/. Checks the installed
# tree (launcher entry, icons, metainfo valid for AppStream, font licences) and that CPack makes a
# .deb holding the same tree with the runtime libraries as dependencies.
# Usage: install-test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "install-test: $*" >&2; exit 1; }

prefix=$dir/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/cellblock share/cellblock/scenes/Main.json share/cellblock/fonts/DejaVu-LICENSE.txt \
  share/cellblock/fonts/DroidSansFallback-LICENSE.txt share/applications/cellblock.desktop \
  share/icons/hicolor/256x256/apps/cellblock.png share/icons/hicolor/48x48/apps/cellblock.png; do
  [ -e "$prefix/$f" ] || fail "the install lacks $f"
done
metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" >"$dir/validate.txt" 2>&1 || { cat "$dir/validate.txt" >&2; fail "metainfo is not valid"; }
grep -q '^Exec=cellblock$' "$prefix/share/applications/cellblock.desktop" || fail "the launcher runs no cellblock"

# The installed game, from /, told nothing; the source tree is hidden so only the install can serve.
(cd / && env -u CELLBLOCK_ASSETS "$prefix/bin/cellblock" --headless --seconds 5 --save "$dir/save/save.db" \
  >"$dir/out.txt" 2>&1) || { tail -n 5 "$dir/out.txt" >&2; fail "the installed game did not run"; }
grep -q "game data $prefix/share/cellblock" "$dir/save/cellblock.log" || fail "the installed game did not use its installed data"
grep -q "OpenWindow MainWindow" "$dir/save/cellblock.log" || fail "the installed game never opened its main screen"
if grep -q '^\[error\]' "$dir/save/cellblock.log"; then grep '^\[error\]' "$dir/save/cellblock.log" | head >&2; fail "errors in the log"; fi
"$prefix/bin/cellblock" --version | grep -q '^cellblock [0-9]' || fail "--version printed no version"

# The package.
(cd "$dir" && cpack --config "$build/CPackConfig.cmake" -B "$dir/package" >"$dir/cpack.txt" 2>&1) ||
  { tail -n 20 "$dir/cpack.txt" >&2; fail "cpack failed"; }
deb=$(ls "$dir"/package/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer libsqlite3 librecast; do
  grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib: $depends"
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/cellblock ./usr/share/cellblock/scenes/Main.json ./usr/share/applications/cellblock.desktop \
  ./usr/share/icons/hicolor/128x128/apps/cellblock.png ./usr/share/metainfo/; do
  grep -qF "$f" <<<"$contents" || fail "the package lacks $f"
done
echo "install-test: installed, ran from /, packaged $(basename "$deb")"
