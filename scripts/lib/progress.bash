# Shown progress for scripts/test and scripts/run-example: a long build or
# test run prints a line at least every minute, without the tool's own
# listing.
#
#   some-command 2>&1 | show_progress WHAT LOG [HIDE]
#
# Every line read goes to LOG.  A line of the form "[n/N] ..." (ninja) or
# "n/N Test #k: ..." (ctest) counts progress: it is not shown, but every
# 30 seconds the latest count is printed as "  WHAT: n of N (M min SS s)".
# When nothing arrives for a minute (one long compilation or test), the
# count so far is printed again.  Any other line is shown unless it matches
# the extended regular expression HIDE.  The status is that of the reading,
# not of the command: take the command's from PIPESTATUS.

# progress_elapsed S: "3 min 07 s" (or "42 s").
progress_elapsed() {
  if [ "$1" -ge 60 ]; then
    printf '%d min %02d s' $(($1 / 60)) $(($1 % 60))
  else
    printf '%d s' "$1"
  fi
}

show_progress() {
  local what="$1" log="$2" hide="${3:-}"
  local start=$SECONDS last_shown=$SECONDS last_line=$SECONDS
  local done_count="" total="" shown_count="" buffer="" part="" line="" rc=0
  : >"$log"
  while true; do
    part=""
    rc=0
    if IFS= read -r -t 10 part; then
      line="$buffer$part"
      buffer=""
    else
      rc=$?
      if [ "$rc" -gt 128 ]; then
        # No whole line within the wait: keep what came of one, and say
        # where the work stands when it has been quiet for a minute.
        buffer="$buffer$part"
        if [ $((SECONDS - last_line)) -ge 60 ] && [ $((SECONDS - last_shown)) -ge 60 ]; then
          if [ -n "$total" ]; then
            echo "  $what: $done_count of $total, still working ($(progress_elapsed $((SECONDS - start))))"
          else
            echo "  $what: still working ($(progress_elapsed $((SECONDS - start))))"
          fi
          last_shown=$SECONDS
        fi
        continue
      fi
      # End of input: a last line without its line end.
      line="$buffer$part"
      [ -z "$line" ] && break
      buffer=""
    fi
    last_line=$SECONDS
    printf '%s\n' "$line" >>"$log"
    if [[ "$line" =~ ^\[\ *([0-9]+)/([0-9]+)\]\  ]] || [[ "$line" =~ ^\ *([0-9]+)/([0-9]+)\ Test\ +#[0-9]+: ]]; then
      done_count="${BASH_REMATCH[1]}"
      total="${BASH_REMATCH[2]}"
      if [ $((SECONDS - last_shown)) -ge 30 ]; then
        echo "  $what: $done_count of $total ($(progress_elapsed $((SECONDS - start))))"
        last_shown=$SECONDS
        shown_count="$done_count"
      fi
    elif [ -z "$hide" ] || ! [[ "$line" =~ $hide ]]; then
      printf '%s\n' "$line"
    fi
    [ "$rc" -ne 0 ] && break
  done
  # The last count, when it moved since the last line shown and the work
  # took long enough for counts to be shown at all.
  if [ -n "$total" ] && [ "$done_count" != "$shown_count" ] && [ $((SECONDS - start)) -ge 30 ]; then
    echo "  $what: $done_count of $total ($(progress_elapsed $((SECONDS - start))))"
  fi
  return 0
}
