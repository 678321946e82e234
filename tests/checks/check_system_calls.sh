#!/usr/bin/env bash
# Fails when game code reaches the operating system itself: only platform/
# may include POSIX, socket or X11 headers or call getenv, fork, flock and
# the like; engine/, world/, game/, portal/ and reelpane/ go through it.
# Usage: check_system_calls.sh SOURCE_ROOT
set -u
root="${1:?source root}"

folders=()
for f in engine world game portal reelpane; do
  [ -d "$root/$f" ] && folders+=("$root/$f")
done
[ ${#folders[@]} -eq 0 ] && exit 0

headers='unistd\.h|fcntl\.h|dirent\.h|pthread\.h|poll\.h|dlfcn\.h|pwd\.h|grp\.h|spawn\.h|termios\.h|syslog\.h|semaphore\.h|sched\.h|netdb\.h|ifaddrs\.h|sys/[^>"]*|X11/[^>"]*|netinet/[^>"]*|arpa/[^>"]*|linux/[^>"]*|(SDL/)?SDL_syswm\.h|windows\.h'
calls='getenv|secure_getenv|setenv|unsetenv|putenv|SDL_getenv|SDL_putenv|fopen|freopen|fdopen|opendir|mkdir|rmdir|fork|vfork|execl|execlp|execle|execv|execvp|execvpe|flock|fcntl|lockf|popen|socket|socketpair|getpid|getppid|getuid|geteuid|usleep|nanosleep|dlopen|dlsym|mmap|posix_spawn|posix_spawnp|pthread_create|ioctl|waitpid|unlink|chmod|mkfifo|XOpenDisplay|rand|srand'
# A call is the bare name or one qualified by std:: or ::, not a member
# (a.unlink(), p->rand(), Type::rand()).
call_pattern="(^|[^.>:A-Za-z0-9_]|std::|(^|[^A-Za-z0-9_]):: *)($calls)[[:space:]]*\\("
# Names that are also ordinary members (a particle set's system) count only
# qualified, or system() with a literal command.
qualified='system|kill'
qualified_pattern="(std::|(^|[^A-Za-z0-9_])::) *($qualified)[[:space:]]*\\(|(^|[^.>:A-Za-z0-9_])system[[:space:]]*\\([[:space:]]*\""
include_pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($headers)[>\"]"

found=0
while IFS= read -r -d '' file; do
  # Line comments say nothing about what the code calls.
  hits="$(sed -e 's://.*$::' "$file" | grep -nE -e "$include_pattern" -e "$call_pattern" -e "$qualified_pattern")"
  if [ -n "$hits" ]; then
    found=1
    while IFS= read -r line; do
      echo "${file#"$root"/}:$line"
    done <<< "$hits"
  fi
done < <(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) -print0 | sort -z)

if [ "$found" -ne 0 ]; then
  echo "Only platform/ may use system headers and calls (see above)." >&2
  exit 1
fi
exit 0
