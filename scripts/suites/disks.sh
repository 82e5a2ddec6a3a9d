#!/usr/bin/env bash
# The mover's promises on the disks people move to, for real: small image files formatted
# exFAT, FAT32 and NTFS, mounted through FUSE (exfat-fuse, fusefat, ntfs-3g: a kernel without
# FAT or exFAT drivers mounts them too), and an SFTP share mounted through sshfs from an SSH
# server started here on the loopback address, with keys of its own. The disk tests
# (tests/disks) then run against them. Mounting needs root and /dev/fuse: where a disk cannot
# be had, this says why and its tests skip. Everything mounted or started here is undone at
# the end, whatever happens. Takes the repository root as $1.
set -euo pipefail

root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)
build=${TAVREL_BUILD_DIR:-$root/build}
started=$SECONDS

if [ "$(id -u)" -ne 0 ]; then
    echo "Disks skipped: mounting disk images needs root"
    exit 0
fi
if [ ! -c /dev/fuse ]; then
    echo "Disks skipped: no /dev/fuse, so no FUSE file system can be mounted"
    exit 0
fi

scratch=$(mktemp -d /tmp/tavrel-disks.XXXXXX)
mounted=()  # mount points, in the order they were mounted
daemons=()  # the FUSE programs and the SSH server, run in the foreground by this script
loops=()
made_run_sshd=''
finish() {
    local i point pid waited
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        point=${mounted[i]}
        umount "$point" 2>/dev/null || umount -l "$point" 2>/dev/null || true
    done
    for pid in "${daemons[@]}"; do
        for ((waited = 0; waited < 50; waited++)); do
            kill -0 "$pid" 2>/dev/null || break
            [ "$waited" -eq 20 ] && kill "$pid" 2>/dev/null
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    for loop in "${loops[@]}"; do
        losetup -d "$loop" 2>/dev/null || true
    done
    [ -n "$made_run_sshd" ] && rmdir /run/sshd 2>/dev/null
    rm -rf "$scratch"
}
trap finish EXIT

disks=()
skipped() {
    echo "Disks: $1 skipped: $2"
}

# Waits up to 10 s for `point` to be mounted by the program `pid`; false when it ended or
# the time is up.
wait_for_mount() {
    local point=$1 pid=$2 tries
    for ((tries = 0; tries < 100; tries++)); do
        mountpoint -q "$point" && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Runs a FUSE program (its arguments after the name and mount point) in the foreground,
# in the background of this script, and names the disk once it is mounted.
mount_fuse() {
    local name=$1 point=$2
    shift 2
    mkdir -p "$point"
    "$@" >"$scratch/$name.log" 2>&1 &
    local pid=$!
    daemons+=("$pid")
    if wait_for_mount "$point" "$pid"; then
        mounted+=("$point")
        disks+=("$name=$point")
    else
        skipped "$name" "it did not mount: $(tail -n 3 "$scratch/$name.log" | tr '\n' ' ')"
    fi
}

# Image files of 64 MiB that take room only as they are written.
image() {
    truncate -s 64M "$scratch/$1.img"
    echo "$scratch/$1.img"
}

# exFAT: the driver wants a block device, so the image is given a loop device.
if ! command -v mkfs.exfat >/dev/null || ! command -v mount.exfat-fuse >/dev/null; then
    skipped exfat "exfatprogs or exfat-fuse is not installed"
elif ! img=$(image exfat) || ! mkfs.exfat "$img" >"$scratch/mkfs.log" 2>&1; then
    skipped exfat "it could not be formatted: $(tail -n 3 "$scratch/mkfs.log" | tr '\n' ' ')"
elif ! loop=$(losetup -f --show "$img" 2>"$scratch/losetup.log"); then
    skipped exfat "no loop device for its image: $(tr '\n' ' ' <"$scratch/losetup.log")"
else
    loops+=("$loop")
    mount_fuse exfat "$scratch/exfat" mount.exfat-fuse -d "$loop" "$scratch/exfat"
fi

# FAT32, as on most memory cards and sticks.
if ! command -v mkfs.fat >/dev/null || ! command -v fusefat >/dev/null; then
    skipped fat32 "dosfstools or fusefat is not installed"
elif ! img=$(image fat32) || ! mkfs.fat -F 32 "$img" >"$scratch/mkfs.log" 2>&1; then
    skipped fat32 "it could not be formatted: $(tail -n 3 "$scratch/mkfs.log" | tr '\n' ' ')"
else
    mount_fuse fat32 "$scratch/fat32" fusefat -f -o rw+ "$img" "$scratch/fat32"
fi

# NTFS, as on external disks shared with Windows.
if ! command -v mkntfs >/dev/null || ! command -v ntfs-3g >/dev/null; then
    skipped ntfs "ntfs-3g is not installed"
elif ! img=$(image ntfs) || ! mkntfs -F -Q -q "$img" >"$scratch/mkfs.log" 2>&1; then
    skipped ntfs "it could not be formatted: $(tail -n 3 "$scratch/mkfs.log" | tr '\n' ' ')"
else
    mount_fuse ntfs "$scratch/ntfs" ntfs-3g -o no_detach "$img" "$scratch/ntfs"
fi

# ext4, the system's own kind of disk, mounted by the kernel: what holds on every disk.
if ! command -v mkfs.ext4 >/dev/null; then
    skipped ext4 "e2fsprogs is not installed"
elif ! img=$(image ext4) || ! mkfs.ext4 -q -F "$img" >"$scratch/mkfs.log" 2>&1; then
    skipped ext4 "it could not be formatted: $(tail -n 3 "$scratch/mkfs.log" | tr '\n' ' ')"
elif ! mkdir -p "$scratch/ext4" || ! mount -o loop "$img" "$scratch/ext4" 2>"$scratch/mount.log"; then
    skipped ext4 "it could not be mounted: $(tr '\n' ' ' <"$scratch/mount.log")"
else
    mounted+=("$scratch/ext4")
    disks+=("ext4=$scratch/ext4")
fi

# An SFTP share, as a NAS serves one: a folder of this machine served by an SSH server of
# this script's own on a free port of the loopback address, which takes only the key made
# here for root, and mounted through sshfs, which trusts only the server's key made here.
start_sshd() {
    local port tries config=$scratch/ssh/sshd_config
    mkdir -p "$scratch/ssh" "$scratch/share"
    chmod 700 "$scratch/ssh"
    ssh-keygen -q -t ed25519 -N '' -f "$scratch/ssh/host" -C tavrel-test-host
    ssh-keygen -q -t ed25519 -N '' -f "$scratch/ssh/client" -C tavrel-test-client
    cp "$scratch/ssh/client.pub" "$scratch/ssh/authorized_keys"
    if [ ! -d /run/sshd ]; then
        mkdir -p /run/sshd
        made_run_sshd=1
    fi
    for ((tries = 0; tries < 10; tries++)); do
        port=$((20000 + RANDOM % 40000))
        cat >"$config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $scratch/ssh/host
AuthorizedKeysFile $scratch/ssh/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PidFile none
Subsystem sftp internal-sftp
EOF
        /usr/sbin/sshd -D -e -f "$config" >"$scratch/sshd.log" 2>&1 &
        local pid=$!
        local waited
        for ((waited = 0; waited < 50; waited++)); do
            if grep -q 'Server listening' "$scratch/sshd.log"; then
                daemons+=("$pid")
                sshd_port=$port
                return 0
            fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    return 1
}
if [ -x /usr/sbin/sshd ] && command -v sshfs >/dev/null && command -v ssh-keygen >/dev/null; then
    if start_sshd; then
        echo "[127.0.0.1]:$sshd_port $(cut -d' ' -f1,2 "$scratch/ssh/host.pub")" >"$scratch/ssh/known_hosts"
        mount_fuse sftp "$scratch/sftp" sshfs -f -F /dev/null -p "$sshd_port" \
            -o "IdentityFile=$scratch/ssh/client,IdentitiesOnly=yes,BatchMode=yes" \
            -o "UserKnownHostsFile=$scratch/ssh/known_hosts,StrictHostKeyChecking=yes" \
            -o dir_cache=no \
            "root@127.0.0.1:$scratch/share" "$scratch/sftp"
    else
        skipped sftp "the SSH server did not start: $(tail -n 3 "$scratch/sshd.log" | tr '\n' ' ')"
    fi
else
    skipped sftp "openssh-server or sshfs is not installed"
fi

if [ ${#disks[@]} -eq 0 ]; then
    echo "Disks skipped: no disk could be mounted here"
    exit 0
fi
echo "Disks mounted in $((SECONDS - started)) s: ${disks[*]}"

# Built in the main build folder with the main suite's settings, which then finds it built.
cmake -S "$root" -B "$build" -DTAVREL_BUILD_TESTS=ON -DTAVREL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target tavrel_disks_tests tavrel-cmd >/dev/null
echo "Disk tests built at $((SECONDS - started)) s"

# The disks in two halves side by side: the tests wait mostly for the disks' programs.
TAVREL_TEST_DISKS=$(IFS=,; echo "${disks[*]}")
# The folder the SSH server serves, where a test writes as another computer would.
TAVREL_TEST_SFTP_SERVED=$scratch/share
export TAVREL_TEST_DISKS TAVREL_TEST_SFTP_SERVED
status=0
"$build/bin/tavrel_disks_tests" --gtest_filter='*/exfat:*/fat32:*/ext4' >"$scratch/first.log" 2>&1 &
first=$!
"$build/bin/tavrel_disks_tests" --gtest_filter='*/ntfs:*/sftp' >"$scratch/second.log" 2>&1 &
second=$!
wait "$first" || status=1
wait "$second" || status=1
cat "$scratch/first.log" "$scratch/second.log"
echo "Disks suite took $((SECONDS - started)) s"
exit "$status"
