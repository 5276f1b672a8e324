# Sourced by scripts/check-kit and scripts/check-resources: finds the tools
# the kit checks run and, where they are missing, installs their Debian
# packages (as root, with the machine's other users held off by the apt
# lock) or prints the one line that does. AZM_NO_INSTALL=1 only prints it.

azm_missing=()
azm_need_i386=0

# azm_tool VAR PACKAGE NAME...: VAR names the first NAME found on PATH
# (LLVM's tools are versioned on Debian: clang-cl-14 when there is no
# clang-cl); otherwise PACKAGE is wanted.
azm_tool() {
  local var=$1 package=$2 name
  shift 2
  for name in "$@"; do
    if command -v "$name" >/dev/null 2>&1; then
      printf -v "$var" '%s' "$(command -v "$name")"
      return 0
    fi
  done
  azm_missing+=("$package")
}

# azm_file PACKAGE PATH: PACKAGE is wanted unless PATH exists.
azm_file() {
  [[ -e $2 ]] || azm_missing+=("$1")
}

# Wine's 64-bit loader runs the kit's ResConv; Debian's wine wants the i386
# architecture known for its 32-bit half.
azm_wine() {
  azm_tool wine wine wine
  if ! command -v wine64 >/dev/null 2>&1 && [[ ! -x /usr/lib/wine/wine64 ]]; then
    azm_missing+=(wine64)
  fi
  azm_need_i386=1
}

# Installs what azm_tool, azm_file and azm_wine found missing, or prints
# the line and stops the check.
azm_install_missing() {
  local what=$1
  [[ ${#azm_missing[@]} -eq 0 ]] && return 0
  local packages
  packages=$(printf '%s\n' "${azm_missing[@]}" | sort -u | tr '\n' ' ')
  local line="flock /tmp/apt.lock apt-get install -y --no-install-recommends ${packages% }"
  if [[ $azm_need_i386 -eq 1 && " $packages " == *" wine"* ]]; then
    line="dpkg --add-architecture i386 && flock /tmp/apt.lock apt-get update && $line"
  fi
  if [[ ${AZM_NO_INSTALL:-0} == 1 || $(id -u) -ne 0 ]] || ! command -v apt-get >/dev/null; then
    echo "$what: missing ${packages% }; install with:" >&2
    echo "  $line" >&2
    exit 2
  fi
  echo "$what: installing ${packages% }" >&2
  if [[ $azm_need_i386 -eq 1 && " $packages " == *" wine"* ]]; then
    dpkg --add-architecture i386
  fi
  # A fresh machine's package lists may not know the packages yet.
  flock /tmp/apt.lock apt-get update -qq >&2
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive flock /tmp/apt.lock apt-get install -y -qq \
    --no-install-recommends $packages >&2 || {
    echo "$what: the install failed; the line was:" >&2
    echo "  $line" >&2
    exit 2
  }
  azm_missing=()
}
