#!/usr/bin/env python3
"""Writes the level files, a texture pack and the input scripts of the
scripted runs that must hash alike on Linux and under Wine, and a list of the
runs (runs.txt: name, work dir, frame count, input file, game arguments)."""
import os
import random
import struct
import sys

W = 32


def walled_room():
    m = bytearray(W * W)
    for i in range(W):
        m[i] = m[(W - 1) * W + i] = 1
        m[i * W] = m[i * W + W - 1] = 2
    return m


def entity(x, y, texture, scale=0, behaviour=0):
    return struct.pack('<iiIIII', x, y, texture, scale, 0, behaviour)


def portal(cx, cy, name, dx, dy, angle, fade):
    return struct.pack('<BB32sHHHBB', cx, cy, name.encode(), dx, dy, angle, fade, 0)


def event(tick, op, a1=0, a2=0, a3=0, flag=0):
    return struct.pack('<HBBIII', tick, op, flag, a1 & 0xFFFFFFFF, a2, a3)


def text(data):
    assert len(data) < 96
    return data + bytes(96 - len(data))


def level(version, start, angle, ceiling, floor, grid, entities=(), portals=(), events=(), texts=(),
          scene_flags=0, lighting=None):
    lights = lighting[1] if lighting else []
    header = b'MRLV' + struct.pack('<HHHHHHHIIHHHHHH', version, 32, 32, start[0], start[1], angle,
                                   len(entities), ceiling, floor, len(portals), len(events), len(texts),
                                   scene_flags, len(lights) if version == 5 else 0, 0)
    assert len(header) == 38
    out = header + bytes(grid) + b''.join(entities) + b''.join(portals) + b''.join(events) + b''.join(texts)
    if version == 5:
        head, lights, lightmap = lighting
        out += struct.pack('<8I', *head, 1, 0) + b''.join(struct.pack('<10I', *l) for l in lights)
        out += struct.pack('<1024I', *lightmap)
    return out


def lit_level():
    g = walled_room()
    for cx in range(4, 28, 3):  # pillars of every wall texture
        g[8 * W + cx] = [1, 2, 3, 4, 7, 9, 11, 12, 13, 14, 15][cx % 11]
    for cx in range(10, 20):
        g[14 * W + cx] = 8  # a glass wall
    g[14 * W + 20] = 5  # a closed door beside it
    g[18 * W + 6] = 6   # an open door
    g[20 * W + 24] = 10  # portal to the second level
    for cy in range(22, 30):
        g[cy * W + 12] = 3
    ents = [entity(5 * 64 + 32, 4 * 64 + 32, 13), entity(9 * 64 + 10, 5 * 64 + 40, 13, 0, 1 | (60 << 8) | (3 << 16) | (10 << 24)),
            entity(3 * 64 + 32, 6 * 64 + 32, 14), entity(6 * 64 + 32, 3 * 64 + 32, 15, 0x8000),
            entity(7 * 64 + 32, 6 * 64 + 32, 11, 0x18000), entity(4 * 64 + 32, 10 * 64 + 32, 12, 0, 4),
            entity(12 * 64 + 32, 12 * 64 + 32, 9, 0x100000, 5), entity(15 * 64 + 32, 16 * 64 + 32, 13, 0x10000)]
    ports = [portal(24, 20, 'second.dat', 3, 3, 64, 1)]
    texts = [text('ПРОВЕРКА СЦЕНЫ\nВТОРАЯ СТРОКА'.encode('cp1251')), text(b'missing.wav'),
             text('Ёлка и щит'.encode('cp1251'))]
    events = [event(0, 4, 0, 40), event(0, 6, 1, flag=1), event(5, 2, 6 * 64 + 32, 5 * 64 + 10, 30),
              event(10, 3, 200, 25), event(40, 7, 10, 20), event(62, 4, 2, 0), event(70, 7, 0, 10),
              event(80, 5), event(81, 6, -1), event(90, 0)]
    head = [2, 50, 1, 400, 230, 40]
    lights = [[4 * 64, 4 * 64, 300, 220, 220, 1, 1, 0xFF8040, 0, 0],
              [9 * 64, 6 * 64, 250, 200, 200, 4, 1, 0x40A0FF, 0, 0],
              [16 * 64, 12 * 64, 500, 180, 180, 1, 1 | 4, 0xFFFFFF, 0, 0],
              [20 * 64, 20 * 64, 400, 255, 255, 1, 1 | 2, 0x80FF80, 0, 0],
              [26 * 64, 4 * 64, 200, 150, 100, 0, 1 | 4, 0xFF00FF, 3, 0]]
    lightmap = [((cx * 7) << 16) | ((cy * 7) << 8) | (0x30 + ((cx ^ cy) & 15) * 4)
                for cy in range(W) for cx in range(W)]
    return level(5, (2, 2), 32, 0x5060A0, 0xFF303020, g, ents, ports, events, texts, 1, (head, lights, lightmap))


def second_level():
    g = walled_room()
    for c in range(6, 26):
        g[c * W + 16] = 4 if c % 5 else 8
    g[16 * W + 16] = 5
    ents = [entity(20 * 64, 20 * 64, 13), entity(10 * 64, 8 * 64, 15), entity(22 * 64, 9 * 64, 11)]
    events = [event(0, 2, 10 * 64, 10 * 64, 40), event(20, 7, 16, 30), event(60, 0)]
    return level(4, (3, 3), 100, 0x102030, 0x403020, g, ents, events=events, scene_flags=0)


def old_level():
    g = walled_room()
    for cy in range(4, 28, 4):
        for cx in range(4, 28, 4):
            g[cy * W + cx] = 1 + (cx + cy) % 4
    ents = [entity((5 * 64 + 20) << 16, (6 * 64 + 40) << 16, 13), entity((10 * 64) << 16, (3 * 64) << 16, 14),
            entity((2047) << 16, (1000) << 16, 15)]
    return level(1, (2, 2), 400, 0x808080, 0x202020, g, ents)


def gate_level():
    # Version 2: a corridor whose portal fades into the second level.
    g = walled_room()
    g[2 * W + 6] = 10
    ports = [portal(6, 2, 'SECOND.DAT', 20, 4, 256, 1), portal(2, 9, 'old.dat', 2, 2, 0, 0)]
    return level(2, (2, 2), 0, 0x203040, 0x101010, g, portals=ports)


def texture_pack(count):
    rnd = random.Random(7)
    data = bytearray()
    for t in range(count):
        for r in range(128):
            for c in range(128):
                v = ((c * (t + 3)) ^ (r * 5)) & 0xFF
                data += struct.pack('<I', (v << 16) | (rnd.randrange(256) << 8) | ((r + t * 40) & 0xFF))
    return b'MRTX' + struct.pack('<HH', 1, count) + bytes(data)


KEYS = ['W', 'A', 'S', 'D', 'E', 'M', 'C', 'R', 'F', 'H', 'L', '1', '2', '3', 'UP', 'DOWN', 'LEFT', 'RIGHT',
        'SPACE', 'SHIFT', 'CTRL', 'LBUTTON', 'TAB', 'F1', 'F12']


def random_script(seed, frames):
    """Random key presses and releases, focus changes now and then; no Esc so
    the run is not ended by the pause menu."""
    rnd = random.Random(seed)
    lines = []
    held = set()
    f = 2
    while f < frames:
        key = rnd.choice(KEYS)
        if key in held:
            lines.append(f'{f} {key} up')
            held.discard(key)
        else:
            lines.append(f'{f} {key} down')
            held.add(key)
        if rnd.random() < 0.03:
            lines.append(f'{f} focus off')
            lines.append(f'{f + rnd.randrange(1, 20)} focus on')
        f += rnd.randrange(1, 12)
    return '\n'.join(lines) + '\n'


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def main(out):
    for d in ('plain', 'packed'):
        write(f'{out}/{d}/assets/lit.dat', lit_level())
        write(f'{out}/{d}/assets/second.dat', second_level())
        write(f'{out}/{d}/assets/old.dat', old_level())
        write(f'{out}/{d}/assets/gate.dat', gate_level())
    write(f'{out}/packed/assets/textures/texturepack.bin', texture_pack(3))
    write(f'{out}/packed/project.murokproj', 'GameMode=1\n')

    # Walk the lit level: watch its scene, then run to the portal through the fade.
    write(f'{out}/walk-lit.txt', '\n'.join([
        '100 W down', '130 RIGHT down', '150 RIGHT up', '160 2 down', '162 2 up', '170 SPACE down',
        '172 SPACE up', '180 L down', '182 L up', '190 L down', '192 L up', '200 F down', '202 F up',
        '220 SHIFT down', '260 D down', '300 D up', '300 W up', '310 C down', '312 C up', '330 TAB down',
        '332 TAB up', '340 ESC down', '342 ESC up', '360 ESC down', '362 ESC up', '370 3 down',
        '372 3 up', '380 CTRL down', '382 CTRL up', '400 F12 down', '402 F12 up']) + '\n')
    write(f'{out}/pause-quit.txt', '5 ESC down\n7 ESC up\n20 2 down\n22 2 up\n40 ESC down\n42 ESC up\n'
          '60 5 down\n62 5 up\n')
    write(f'{out}/gate.txt', '2 W down\n80 W up\n90 C down\n92 C up\n200 LEFT down\n232 LEFT up\n240 W down\n')
    write(f'{out}/close.txt', '10 W down\n40 close\n')
    for seed in range(4):
        write(f'{out}/random-{seed}.txt', random_script(seed, 700))

    runs = [
        ('builtin-idle', 'plain', 120, '', ''),
        ('builtin-random', 'plain', 700, 'random-0.txt', 'debug-hud'),
        ('lit-walk', 'plain', 520, 'walk-lit.txt', 'lit.dat'),
        ('lit-random', 'plain', 700, 'random-1.txt', 'lit.dat'),
        ('lit-packed-random', 'packed', 700, 'random-2.txt', 'lit.dat action'),
        ('second-adventure', 'plain', 400, 'random-3.txt', 'second.dat adventure'),
        ('old-walk', 'packed', 300, 'walk-lit.txt', 'old.dat noweapons clean-hud'),
        ('gate-portal', 'plain', 400, 'gate.txt', 'gate.dat'),
        ('pause-quit', 'plain', 200, 'pause-quit.txt', 'lit.dat'),
        ('close', 'plain', 100, 'close.txt', ''),
    ]
    with open(f'{out}/runs.txt', 'w') as f:
        for r in runs:
            f.write('|'.join(str(x) for x in r) + '\n')


if __name__ == '__main__':
    main(sys.argv[1])
