# The wrapper through which xboard starts an engine in the end-to-end tests
# and the soak: sourced by tests/common/e2e.sh and tools/soak.sh.

# A wrapper for xboard to start a program with: it records the program's
# process id while it runs and its exit status when it ends.  xboard kills
# a program that has not ended 3 seconds after quit (a loaded machine may
# need longer), so the program runs in a keeper process of its own that
# records the status whatever becomes of the wrapper.  Both ignore SIGTERM,
# and so does the program, so that the status is the program's own ending
# after "quit" (a program that does not end is found still running);
# SIGINT is passed on to it.  The command reads the wrapper's input
# explicitly (<&0).
write_wrapper() {
    local file=$1 tag=$2 cmd=$3 dir
    dir=$(dirname "$file")
    cat >"$file" <<EOF
#!/usr/bin/env bash
# The wrapper's own messages never reach the front end, which reads the
# program's output and error output as one stream: a stray line there is
# read as a move.  The program keeps the real error output (descriptor 3).
exec 3>&2 2>/dev/null
trap '' TERM
(
    $cmd 2>&3 3>&- &
    pid=\$!
    echo "\$pid" >"$dir/running.$tag.\$\$"
    wait "\$pid"
    status=\$?
    rm -f "$dir/running.$tag.\$\$"
    echo "\$status" >>"$dir/$tag.status"
) <&0 &
keeper=\$!
# A function, parsed once here: a trap text is parsed anew at every signal.
forward_int() {
    local pid
    pid=\$(cat "$dir/running.$tag.\$\$")
    [ -n "\$pid" ] && kill -INT "\$pid"
}
trap forward_int INT
while kill -0 "\$keeper" 2>/dev/null; do wait "\$keeper"; done
EOF
    chmod +x "$file"
}
