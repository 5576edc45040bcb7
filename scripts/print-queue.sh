#!/usr/bin/env bash
# A private CUPS server with one PDF queue, "PDF", as its default destination, for the
# print tests: what Print Graph sends to it comes out as a PDF file in its output folder.
# It runs beside any CUPS server of the machine and changes none of that server's
# queues; programs reach it through CUPS_SERVER.
#
#   scripts/print-queue.sh start   start it (or find it running) and print the shell
#                                  lines that point programs at it
#   scripts/print-queue.sh env     the same lines, for a server already running
#   scripts/print-queue.sh stop    stop it and remove its cups-pdf settings
#
# TARVONEL_PRINT_QUEUE_DIR chooses its folder (default /tmp/tarvonel-print-queue).
# cupsd and the cups-pdf backend run as root, so start and stop need root (or sudo).
set -euo pipefail

dir=${TARVONEL_PRINT_QUEUE_DIR:-/tmp/tarvonel-print-queue}
queue=PDF
socket=$dir/cups.sock
out=$dir/out
pidfile=$dir/cupsd.pid
# cups-pdf reads only /etc/cups: the device cups-pdf:/tarvonel-test takes the settings
# of cups-pdf-tarvonel-test.conf there, and no other queue reads that file.
pdfconf=/etc/cups/cups-pdf-tarvonel-test.conf
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
ready_seconds=30

say() { echo "print-queue: $*" >&2; }

env_lines() {
  echo "export CUPS_SERVER=$socket"
  echo "export TARVONEL_PRINT_QUEUE_OUTPUT=$out"
}

# The pid of our cupsd if it runs: the one in the pid file, started with our config.
running_pid() {
  [ -f "$pidfile" ] || return 1
  local pid
  pid=$(cat "$pidfile")
  [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q -- "-c $dir/cupsd.conf" || return 1
  echo "$pid"
}

# Ends our cupsd: TERM, and KILL if it is still there after ten seconds.
end_pid() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 100); do
    [ -d "/proc/$pid" ] || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}

scheduler_ready() { lpstat -h "$socket" -r 2>/dev/null | grep -q "is running"; }

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then
      exec sudo TARVONEL_PRINT_QUEUE_DIR="$dir" "$0" "$@"
    fi
    say "cupsd and the cups-pdf backend need root; run this as root"
    exit 1
  fi
}

write_config() {
  mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$out"
  chmod 755 "$dir" "$dir/etc"
  # Every user may print here and collect the file.
  chmod 1777 "$out"
  cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
SystemGroup root lpadmin
PeerCred on
EOF
  # Only the local socket: no port, no browsing, nothing announced on the network.
  cat >"$dir/cupsd.conf" <<EOF
Listen $socket
Browsing Off
WebInterface No
LogLevel warn
MaxLogSize 1m
DefaultAuthType Basic
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit Create-Job Print-Job Print-URI Validate-Job>
    Order deny,allow
  </Limit>
  <Limit Send-Document Send-URI Hold-Job Release-Job Restart-Job Purge-Jobs Set-Job-Attributes Cancel-Job Cancel-My-Jobs Close-Job CUPS-Move-Job CUPS-Get-Document>
    Require user @OWNER @SYSTEM
    Order deny,allow
  </Limit>
  <Limit CUPS-Add-Modify-Printer CUPS-Delete-Printer CUPS-Add-Modify-Class CUPS-Delete-Class CUPS-Set-Default Pause-Printer Resume-Printer Enable-Printer Disable-Printer Cancel-Jobs CUPS-Accept-Jobs CUPS-Reject-Jobs>
    AuthType Default
    Require user @SYSTEM
    Order deny,allow
  </Limit>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  # Every job gets its own file, named with the job number, in the output folder.
  cat >"$pdfconf" <<EOF
# Written by Tarvonel's scripts/print-queue.sh for its test queue; removed by its stop.
Out $out
AnonDirName $out
Spool $dir/cups-pdf-spool
UserUMask 0022
Grp root
LogType 1
Label 2
EOF
}

start() {
  need_root start
  for tool in cupsd lpadmin lpstat; do
    if ! command -v "$tool" >/dev/null; then
      say "$tool is missing: run scripts/install-deps.sh (it installs cups and printer-driver-cups-pdf)"
      exit 1
    fi
  done
  if [ ! -x /usr/lib/cups/backend/cups-pdf ] || [ ! -f "$ppd" ]; then
    say "the cups-pdf backend is missing: run scripts/install-deps.sh (printer-driver-cups-pdf)"
    exit 1
  fi

  local pid
  if pid=$(running_pid) && scheduler_ready; then
    say "cupsd already running (pid $pid)"
  else
    if pid=$(running_pid); then
      say "cupsd $pid does not answer; restarting it"
      end_pid "$pid"
    fi
    write_config
    # A new server, a clean output folder.
    rm -f "$socket" "$out"/*.pdf
    setsid cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >>"$dir/log/cupsd.out" 2>&1 &
    echo $! >"$pidfile"
    local waited=0
    until scheduler_ready; do
      if ! running_pid >/dev/null; then
        say "cupsd ended at start; its log:"
        cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null >&2 || true
        exit 1
      fi
      if [ "$waited" -ge $((ready_seconds * 10)) ]; then
        say "cupsd did not answer within $ready_seconds s"
        exit 1
      fi
      sleep 0.1
      waited=$((waited + 1))
    done
    say "cupsd started (pid $(cat "$pidfile")), socket $socket"
  fi
  # The queue and its settings, made again each time: the same result either way.
  write_config
  # The PDF from Qt reaches cups-pdf as PostScript; Poppler's Cairo renderer keeps its
  # text as text (Ghostscript's, the default, leaves glyphs without their characters).
  lpadmin -h "$socket" -p "$queue" -v cups-pdf:/tarvonel-test -P "$ppd" -E \
    -o pdftops-renderer-default=pdftocairo 2>&1 | { grep -v "drivers are deprecated" >&2 || true; }
  lpadmin -h "$socket" -d "$queue"
  if ! lpstat -h "$socket" -d | grep -q ": $queue\$"; then
    say "the queue $queue is not the default destination"
    exit 1
  fi
  say "queue $queue is the default destination; PDF files land in $out"
  env_lines
}

stop() {
  need_root stop
  local pid
  if pid=$(running_pid); then
    end_pid "$pid"
    say "cupsd $pid stopped"
  fi
  rm -f "$pidfile" "$socket" "$pdfconf"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  env)
    if ! scheduler_ready; then
      say "not running: scripts/print-queue.sh start"
      exit 1
    fi
    env_lines
    ;;
  *)
    echo "usage: $0 start|env|stop" >&2
    exit 2
    ;;
esac
