#!/usr/bin/env bash
# scripts/apt-mirror against a scratch apt configuration (APT_CONFIG): the real apt-get reads
# a one-line and a deb822 sources file, skips a file apt ignores, and the helper picks the
# suite's main component, refuses with status 2 when there is none, and hands on the proxy.
#   apt_mirror_test.sh PATH/TO/scripts/apt-mirror
set -uo pipefail
helper=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/skidline-apt-mirror-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0

# A whole apt configuration under $tmp: none of the machine's sources or settings count.
configure() {
  rm -rf "$tmp/etc" && mkdir -p "$tmp/etc/sources.list.d" "$tmp/etc/apt.conf.d" "$tmp/lists"
  cat >"$tmp/apt.conf" <<CONF
Dir::Etc "$tmp/etc/";
Dir::Etc::main "apt.conf";
Dir::Etc::parts "apt.conf.d";
Dir::Etc::sourcelist "sources.list";
Dir::Etc::sourceparts "sources.list.d";
Dir::State::lists "$tmp/lists/";
CONF
  : >"$tmp/etc/sources.list"
}

# expect NAME STATUS OUTPUT-PATTERN ARGS...: runs the helper, checks its status and that its
# output (standard output and error together) matches the extended regular expression.
expect() {
  local name=$1 status=$2 pattern=$3 out got
  shift 3
  out=$(APT_CONFIG="$tmp/apt.conf" "$helper" "$@" 2>&1)
  got=$?
  if [ "$got" != "$status" ] || ! grep -Eq -- "$pattern" <<<"$out"; then
    echo "FAIL $name: status $got (want $status), output:"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

configure
cat >"$tmp/etc/sources.list" <<'LIST'
# the machine's first source is another suite's
deb http://127.0.0.1:9/updates bookworm-updates main
deb [arch=amd64,arm64] http://127.0.0.1:9/other bookworm contrib
deb http://127.0.0.1:9/debian/ bookworm main contrib
LIST
expect "one-line: the suite's main" 0 '^http://127\.0\.0\.1:9/debian$'
expect "one-line: deb-src entry" 0 '^deb-src http://127\.0\.0\.1:9/debian bookworm main$' --deb-src
expect "one-line: another suite" 0 '^http://127\.0\.0\.1:9/updates$' --suite bookworm-updates
DEBIAN_MIRROR=http://localhost:8/picked expect "the caller's variable wins" 0 '^http://localhost:8/picked$'

configure
cat >"$tmp/etc/sources.list.d/debian.sources" <<'SOURCES'
Types: deb deb-src
URIs: http://localhost:9/deb822
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://localhost:9/security
Suites: bookworm-security
Components: main
SOURCES
# apt reads only *.list and *.sources here; a disabled file must not count.
echo "deb http://127.0.0.1:9/disabled bookworm main" >"$tmp/etc/sources.list.d/aaa.list.disabled"
expect "deb822: the suite's main" 0 '^http://localhost:9/deb822$'
expect "deb822: deb-src entry" 0 '^deb-src http://localhost:9/deb822 bookworm main$' --deb-src
expect "deb822: security suite" 0 '^http://localhost:9/security$' --suite bookworm-security
expect "no source for the suite" 2 'no enabled source for .trixie main.' --suite trixie
expect "no proxy, nothing printed" 0 '^$' --proxy

configure
expect "no sources at all" 2 'DEBIAN_MIRROR' --deb-src
DEBIAN_MIRROR='http://localhost:9/a b' expect "a variable that is no URI" 2 'not a URI'
echo 'Acquire::http::Proxy "http://127.0.0.1:3128";' >"$tmp/etc/apt.conf.d/01proxy"
echo 'Acquire::https::Proxy::localhost "DIRECT";' >>"$tmp/etc/apt.conf.d/01proxy"
expect "apt's http proxy" 0 '^Acquire::http::Proxy "http://127\.0\.0\.1:3128";$' --proxy
expect "apt's per-host proxy" 0 '^Acquire::https::Proxy::localhost "DIRECT";$' --proxy

echo "apt_mirror: $failures failed"
[ "$failures" = 0 ]
