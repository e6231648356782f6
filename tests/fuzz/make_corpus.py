#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_table_stream: valid frames of every server
message, alone and as a hand at one desk. Run from anywhere; rewrites
corpus/table_stream/ but for the found_* inputs kept from fuzzing."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "table_stream")

DESK, HAND = 21, 300


def i8(v): return struct.pack(">b", v)
def i32(v): return struct.pack(">i", v)
def i64(v): return struct.pack(">q", v)
def text(s): b = s.encode(); return i32(len(b)) + b
def card(t, n): return i8(t) + i8(n)
def desk(d=DESK, h=HAND): return i32(d) + i32(h)
def frame(t, payload): return i32(4 + len(payload)) + i32(t) + payload


def desk_info():
    p = i8(1) + desk() + i8(1) + i64(40) + i8(7) + i8(0) + i8(1) + i32(20) + i32(1) + i64(40) + i8(0) + i8(1)
    p += i32(15000) + i64(60) + card(0, 1) + card(1, 10) + card(2, 13) + card(-1, -1) + card(-1, -1) + i8(2)
    p += i64(9002) + i8(0) + i64(960) + i8(1) + i64(40) + i64(0)
    p += i64(7001) + i8(7) + i64(980) + i8(1) + i64(20) + i64(0)
    return frame(40002, p)


def profile(seat, win_flag):
    return i64(0) + i8(seat) + i64(50000) + i32(12) + i32(5) + i32(500) + i32(9) + i8(win_flag) + i64(777) \
        + card(3, 1) + card(3, 13) + card(3, 12) + card(-1, -1) + card(3, 10)


MESSAGES = {
    "new_player": frame(10002, desk() + i64(9005) + i8(3) + i64(2500) + i8(-1)),
    "ping": frame(10011, i64(1) + i64(2) + i8(1)),
    "sync": frame(11001, i8(2)),
    "chat": frame(14002, i64(9002) + i8(0) + text("สวัสดี")),
    "gift": frame(15002, i64(1) + i8(0) + i64(3) + i64(-1) + i8(-1) + i32(6)),
    "gift_paid": frame(15003, i32(300)),
    "buyin": frame(16002, i64(9002) + i8(0) + i64(7000)),
    "next_player": frame(17002, desk() + i32(1) + i64(80) + i64(40) + i8(7) + i8(1)),
    "chip": frame(20002, desk() + i32(1) + i32(1) + i8(7) + i8(3) + i64(40) + i64(960)),
    "profiles": frame(24003, i8(2) + profile(7, 2) + profile(0, 1)),
    "event": frame(25001, i32(4)),
    "sng_result": frame(26002, i32(3) + i32(1500)),
    "festival": frame(29002, desk() + i64(0) + i8(0) + i32(31)),
    "hole_cards": frame(30001, desk() + i8(7) + card(3, 1) + card(1, 13)),
    "desk_info": desk_info(),
    "player_quit": frame(50002, desk() + i64(9002) + i8(0)),
    "quit_desk": frame(50003, i32(11) + i64(100) + i32(DESK) + i32(HAND)),
    "win": frame(60002, desk() + i8(2) + i8(7) + i64(0) + i64(1000) + i64(50) + i8(0) + i8(5) + i8(109)
                 + i8(0) + i64(0) + i64(0) + i64(0) + i8(1) + i8(1)),
    "delta": frame(70002, desk() + i32(2) + i8(2) + i64(80) + i64(0) + i8(0) + i8(1) + i64(400)
                   + card(0, 1) + card(1, 10) + card(2, 13) + card(3, 4) + card(-1, -1)),
    "joined": frame(80001, i64(2000) + i32(10)),
    "error": frame(990001, i32(30002)),
    "unknown": frame(12345, b"\x00" * 10),
}

HAND_ORDER = ["desk_info", "hole_cards", "next_player", "chip", "delta", "chat", "gift", "festival", "win",
              "profiles", "new_player", "player_quit"]


def main():
    os.makedirs(OUT, exist_ok=True)
    # Inputs the fuzzer found faults with ("found_*") stay as they are.
    for old in os.listdir(OUT):
        if not old.startswith("found_"):
            os.remove(os.path.join(OUT, old))
    # Control bytes: receive chunk size, then game mode 0 with keep-alive on.
    for name, data in MESSAGES.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(bytes([255, 0x80]) + data)
    whole = b"".join(MESSAGES[n] for n in HAND_ORDER)
    for chunk, name in [(255, "hand"), (0, "hand_bytewise"), (12, "hand_chunked")]:
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(bytes([chunk, 0x80]) + whole)
    with open(os.path.join(OUT, "hand_five_seats"), "wb") as f:
        f.write(bytes([40, 0x81]) + whole)


if __name__ == "__main__":
    main()
