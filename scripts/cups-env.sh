#!/usr/bin/env bash
# A private print service for the tests: a cupsd of its own in a temporary
# directory, listening only on a local socket there, with one default queue
# whose device is a file, behind a filter that passes text through unchanged.
#
#   eval "$(scripts/cups-env.sh start)"   starts it and prints the variables:
#       CUPS_SERVER        the socket, for libcups and the lp commands
#       QUELP_CUPS_ROOT    the directory that holds everything
#       QUELP_CUPS_QUEUE   the name of the default queue
#       QUELP_CUPS_OUT     the file the queue prints into
#   scripts/cups-env.sh stop "$QUELP_CUPS_ROOT"   stops that cupsd by its
#       process id and removes the directory.
set -euo pipefail

QUEUE=quelp

start() {
  command -v cupsd >/dev/null || { echo "cups-env: cupsd is not installed" >&2; exit 1; }
  local root
  root=$(mktemp -d /tmp/quelp-cups.XXXXXX)
  chmod 755 "$root"  # the filters run as the service's user and must reach bin/
  mkdir -p "$root"/etc "$root"/spool/tmp "$root"/cache "$root"/state "$root"/log "$root"/out \
    "$root"/bin
  cat >"$root"/etc/cups-files.conf <<CONF
ServerRoot $root/etc
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/state
ErrorLog $root/log/error_log
AccessLog $root/log/access_log
PageLog $root/log/page_log
Printcap $root/printcap
SystemGroup root
FileDevice Yes
CONF
  cat >"$root"/etc/cupsd.conf <<CONF
LogLevel warn
Listen $root/cups.sock
Browsing No
WebInterface No
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  # A file device needs at least one real filter, or nothing is written.
  cat >"$root"/bin/passthru <<'FILTER'
#!/bin/sh
if [ -n "$6" ]; then exec cat -- "$6"; else exec cat; fi
FILTER
  chmod 755 "$root"/bin/passthru
  cat >"$root"/passthru.ppd <<PPD
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSTHRU.PPD"
*Manufacturer: "Generic"
*Product: "(Passthrough)"
*ModelName: "Generic Passthrough Text Printer"
*ShortNickName: "Passthrough Text"
*NickName: "Generic Passthrough Text Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsVersion: 2.4
*cupsFilter2: "text/plain application/vnd.cups-raw 0 $root/bin/passthru"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: ""
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: ""
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
PPD

  export CUPS_SERVER="$root/cups.sock"
  cupsd -f -c "$root"/etc/cupsd.conf -s "$root"/etc/cups-files.conf \
    </dev/null >"$root"/log/stdout 2>&1 &
  echo $! >"$root"/cupsd.pid

  local up=""
  for _ in $(seq 200); do
    if lpstat -r >/dev/null 2>&1; then up=1; break; fi
    kill -0 "$(cat "$root"/cupsd.pid)" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$up" ]; then
    echo "cups-env: cupsd did not start; its log:" >&2
    cat "$root"/log/stdout "$root"/log/error_log >&2 2>/dev/null || true
    stop "$root"
    exit 1
  fi
  lpadmin -p "$QUEUE" -E -v "file://$root/out/$QUEUE.prn" -P "$root"/passthru.ppd 2>/dev/null
  lpadmin -d "$QUEUE"

  printf 'export CUPS_SERVER=%q\n' "$CUPS_SERVER"
  printf 'export QUELP_CUPS_ROOT=%q\n' "$root"
  printf 'export QUELP_CUPS_QUEUE=%q\n' "$QUEUE"
  printf 'export QUELP_CUPS_OUT=%q\n' "$root/out/$QUEUE.prn"
}

stop() {
  local root=${1:?usage: cups-env.sh stop ROOT}
  case "$root" in /tmp/quelp-cups.*) ;; *) echo "cups-env: not a private service: $root" >&2; exit 1 ;; esac
  if [ -f "$root"/cupsd.pid ]; then
    local pid
    pid=$(cat "$root"/cupsd.pid)
    if kill -TERM "$pid" 2>/dev/null; then
      for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
      done
    fi
  fi
  rm -rf "$root"
}

case "${1:-}" in
  start) start ;;
  stop) stop "${2:-}" ;;
  *) echo "usage: cups-env.sh start | stop ROOT" >&2; exit 2 ;;
esac
