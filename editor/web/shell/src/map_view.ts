// The map: 32 by 32 cells drawn on a canvas, and the tools of the Qt
// editor's map view on the mouse (the left button paints or places, the right
// button paints empty cells, Ctrl+click puts the live view's camera there).
import { ObjectRef, TileRole, Vocabulary } from './core';
import { CellRect, Editor } from './editor';
import { angleOfRadians, angleRadians, cellCentre, cellIndex, cellOf, clampCell, kCellUnits, kLastUnit, kMapSide } from './grid';

const css = (rgb: number) => '#' + (rgb & 0xffffff).toString(16).padStart(6, '0');
// A tile on the map, as the Qt editor draws it: open cells in the floor's
// colour made lighter, glass and portals in their own, walls and doors in
// their texture's average colour.
function tileColour(code: number, role: TileRole, v: Vocabulary, floor: number, textures: number[]): string {
  if (role === 'empty' || role === 'openDoor') {
    const lighter = (shift: number) => Math.min(255, Math.round(((floor >> shift) & 0xff) * 1.3));
    return css((lighter(16) << 16) | (lighter(8) << 8) | lighter(0));
  }
  if (role === 'glass') return css(v.mapColours.glass);
  if (role === 'portal') return css(v.mapColours.portal);
  return css(textures[code & 15] ?? 0x808080);
}

// The cell centre an object snaps to, as in the Qt editor (Shift: freely).
function snap(world: [number, number], free: boolean): [number, number] {
  if (free) return world;
  const centre = (n: number) => Math.min(kLastUnit, Math.max(0, cellCentre(cellOf(n))));
  return [centre(world[0]), centre(world[1])];
}

type Drag = { kind: 'paint' | 'shape' | 'move' | 'moveCells' | 'band' | 'turnStart' | 'none'; code: number; start: [number, number]; last: [number, number];
  startWorld: [number, number]; key: number; button: number;
  objectAt: [number, number]; pressedAt: [number, number]; moved: boolean };

export class MapView {
  readonly canvas: HTMLCanvasElement;
  private context: CanvasRenderingContext2D;
  private drag: Drag = { kind: 'none', code: 0, start: [0, 0], last: [0, 0], startWorld: [0, 0], key: 0, button: 0,
    objectAt: [0, 0], pressedAt: [0, 0], moved: false };
  private hover: [number, number] | null = null;
  private movingCells: CellRect | null = null;
  private z = 20;  // pixels a cell: the wheel zooms (8 to 48), a middle drag pans
  private pan: { x: number; y: number; left: number; top: number } | null = null;

  constructor(private editor: Editor, parent: HTMLElement) {
    this.canvas = document.createElement('canvas');
    this.canvas.id = 'map';
    this.canvas.width = this.canvas.height = kMapSide * this.z;
    this.canvas.tabIndex = 0;
    parent.appendChild(this.canvas);
    this.context = this.canvas.getContext('2d')!;
    this.canvas.addEventListener('mousedown', (e) => this.press(e));
    this.canvas.addEventListener('mousemove', (e) => this.moveTo(e));
    window.addEventListener('mouseup', (e) => this.release(e));
    this.canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    this.canvas.addEventListener('mouseleave', () => { this.hover = null; this.draw(); });
    this.canvas.addEventListener('wheel', (e) => {
      e.preventDefault();
      this.zoomAt(e.deltaY < 0 ? 1.2 : 1 / 1.2, e.clientX, e.clientY);
    }, { passive: false });
    editor.listen(() => this.draw());
    this.draw();
  }

  private at(e: MouseEvent): { cell: [number, number]; world: [number, number] } {
    const r = this.canvas.getBoundingClientRect();
    const px = (e.clientX - r.left) * (this.canvas.width / r.width);
    const py = (e.clientY - r.top) * (this.canvas.height / r.height);
    return { cell: [Math.floor(px / this.z), Math.floor(py / this.z)],
      world: [Math.round(px * kCellUnits / this.z), Math.round(py * kCellUnits / this.z)] };
  }

  private press(e: MouseEvent): void {
    this.canvas.focus();
    e.preventDefault();
    if (this.drag.kind !== 'none') return;
    const ed = this.editor, core = ed.core;
    const { cell, world } = this.at(e);
    const [cx, cy] = cell;
    const inGrid = cx >= 0 && cy >= 0 && cx < kMapSide && cy < kMapSide;
    const key = ed.mergeKey();
    this.drag = { kind: 'none', code: ed.tile, start: cell, last: cell, startWorld: world, key, button: e.button,
      objectAt: world, pressedAt: [e.clientX, e.clientY], moved: false };
    if (e.button === 1) {
      const box = this.canvas.parentElement!;
      this.pan = { x: e.clientX, y: e.clientY, left: box.scrollLeft, top: box.scrollTop };
      return;
    }
    if (e.button === 0 && e.ctrlKey) {
      ed.setView({ x: world[0], y: world[1], sceneTick: -1 });
      return;
    }
    if (e.button === 2) {
      if (!inGrid) return;
      if (ed.tool === 'pencil') {
        this.drag.kind = 'paint';
        this.drag.code = 0;
        core.paint(0, cx, cy, cx, cy, 0, key);
        ed.levelChanged();
      } else if (ed.tool === 'rectangle' || ed.tool === 'filledRectangle' || ed.tool === 'line') {
        this.drag.kind = 'shape';
        this.drag.code = 0;
      }
      return;
    }
    if (e.button !== 0) return;
    switch (ed.tool) {
      case 'select': {
        const hit = core.objectAt(world[0], world[1], Math.max(12, Math.round(8 * kCellUnits / this.z)));
        const c = ed.cells;
        if (hit) {
          ed.select(hit);
          this.drag.kind = 'move';
          this.drag.objectAt = this.positionOf(hit);
        } else if (c && cx >= c.x0 && cx <= c.x1 && cy >= c.y0 && cy <= c.y1) {
          this.drag.kind = 'moveCells';
          this.movingCells = { ...c };
        } else {
          ed.selectCells(null);
          this.drag.kind = 'band';
        }
        return;
      }
      case 'pencil':
        if (!inGrid) return;
        this.drag.kind = 'paint';
        core.paint(0, cx, cy, cx, cy, ed.tile, key);
        ed.levelChanged();
        return;
      case 'rectangle': case 'filledRectangle': case 'line':
        if (inGrid) this.drag.kind = 'shape';
        this.draw();
        return;
      case 'fill':
        if (inGrid) core.paint(3, cx, cy, cx, cy, ed.tile);
        ed.levelChanged();
        return;
      case 'pick':
        if (!inGrid) return;
        ed.setTile(ed.level.map[cellIndex(cx, cy)]);
        ed.setTool(ed.toolBeforePick);
        return;
      case 'entity': case 'light': case 'portal': case 'start': {
        if (ed.tool === 'portal' || ed.tool === 'start') {
          if (!inGrid) return;
        }
        const kind = ed.tool === 'entity' ? ed.vocabulary.entityKinds[ed.entityKind].name
          : ed.tool === 'light' ? `light:${ed.lightType}` : ed.tool;
        const at = ed.tool === 'entity' || ed.tool === 'light' ? snap(world, e.shiftKey) : world;
        const r = core.place(kind, at[0], at[1], key);
        ed.levelChanged();
        if (!r.ok) {
          ed.report(r.error ?? 'Nothing was placed.');
          return;
        }
        ed.select(r.object ?? null);
        if (ed.tool === 'entity' || ed.tool === 'light') {
          this.drag.kind = 'move';
          this.drag.key = ed.mergeKey();
          this.drag.objectAt = at;
        } else if (ed.tool === 'start') {
          this.drag.kind = 'turnStart';
        }
        return;
      }
    }
  }

  // Zooms by factor keeping the map's point under (clientX, clientY) in place.
  zoomAt(factor: number, clientX: number, clientY: number): void {
    const z = Math.min(48, Math.max(8, Math.round(this.z * factor)));
    if (z === this.z) return;
    const box = this.canvas.parentElement!, r = this.canvas.getBoundingClientRect();
    const fx = (clientX - r.left) / r.width, fy = (clientY - r.top) / r.height;
    this.z = z;
    this.canvas.width = this.canvas.height = kMapSide * z;
    this.draw();
    const after = this.canvas.getBoundingClientRect();
    box.scrollLeft += after.left + fx * after.width - clientX;
    box.scrollTop += after.top + fy * after.height - clientY;
  }

  private moveTo(e: MouseEvent): void {
    if (this.pan) {
      const box = this.canvas.parentElement!;
      box.scrollLeft = this.pan.left - (e.clientX - this.pan.x);
      box.scrollTop = this.pan.top - (e.clientY - this.pan.y);
      return;
    }
    const { cell, world } = this.at(e);
    this.hover = cell;
    const ed = this.editor, d = this.drag;
    if (d.kind === 'paint') {
      if (cell[0] !== d.last[0] || cell[1] !== d.last[1]) {
        ed.core.paint(0, d.last[0], d.last[1], cell[0], cell[1], d.code, d.key);
        d.last = cell;
        ed.levelChanged();
      }
    } else if (d.kind === 'shape') {
      d.last = [clampCell(cell[0]), clampCell(cell[1])];
    } else if (d.kind === 'band') {
      d.last = cell;
    } else if (d.kind === 'moveCells' && this.movingCells && (cell[0] !== d.last[0] || cell[1] !== d.last[1])) {
      // The cells of the drag's start move by the whole offset, one step for the drag.
      const dx = cell[0] - d.start[0], dy = cell[1] - d.start[1], m = this.movingCells;
      ed.core.cells(0, m.x0, m.y0, m.x1, m.y1, dx, dy, d.key);
      d.last = cell;
      ed.cells = { x0: clampCell(m.x0 + dx), y0: clampCell(m.y0 + dy), x1: clampCell(m.x1 + dx), y1: clampCell(m.y1 + dy) };
      ed.levelChanged();
    } else if (d.kind === 'turnStart') {
      const [sx, sy] = ed.level.start;
      const ax = world[0] - cellCentre(sx), ay = world[1] - cellCentre(sy);
      if (Math.hypot(ax, ay) >= kCellUnits / 2) {
        ed.core.turnStart(angleOfRadians(Math.atan2(ay, ax)), d.key);
        ed.levelChanged();
      }
    } else if (d.kind === 'move' && ed.selection) {
      // A click that shakes a little moves nothing; the object lands on cell centres.
      d.moved = d.moved || Math.abs(e.clientX - d.pressedAt[0]) >= 3 || Math.abs(e.clientY - d.pressedAt[1]) >= 3;
      if (d.moved) {
        const to = snap([d.objectAt[0] + world[0] - d.startWorld[0], d.objectAt[1] + world[1] - d.startWorld[1]], e.shiftKey);
        ed.core.move(ed.selection, to[0] - d.objectAt[0], to[1] - d.objectAt[1], d.key);
        ed.levelChanged();
      }
    }
    this.draw();
  }

  private release(e: MouseEvent): void {
    if (e.button === 1) this.pan = null;
    const d = this.drag, ed = this.editor;
    if (d.kind === 'none' || e.button !== d.button) {
      if (e.button === d.button) this.drag.kind = 'none';
      return;
    }
    if (d.kind === 'shape') {
      const shape = ed.tool === 'line' ? 0 : ed.tool === 'rectangle' ? 1 : 2;
      ed.core.paint(shape, d.start[0], d.start[1], d.last[0], d.last[1], d.code);
    } else if (d.kind === 'band' && (d.last[0] !== d.start[0] || d.last[1] !== d.start[1])) {
      ed.selectCells({ x0: clampCell(Math.min(d.start[0], d.last[0])), y0: clampCell(Math.min(d.start[1], d.last[1])),
        x1: clampCell(Math.max(d.start[0], d.last[0])), y1: clampCell(Math.max(d.start[1], d.last[1])) });
    }
    ed.core.endMerge();
    this.drag.kind = 'none';
    ed.levelChanged();
    this.draw();
  }

  private positionOf(ref: ObjectRef): [number, number] {
    const l = this.editor.level;
    if (ref.kind === 'entity') return [l.entities[ref.index].x, l.entities[ref.index].y];
    if (ref.kind === 'light') return [l.lights[ref.index].x, l.lights[ref.index].y];
    const [cx, cy] = ref.kind === 'start' ? l.start : [l.portals[ref.index].x, l.portals[ref.index].y];
    return [cellCentre(cx), cellCentre(cy)];
  }

  // The centre of a cell in the page's coordinates, for tests and scripts.
  cellCentre(cx: number, cy: number): { x: number; y: number } {
    const r = this.canvas.getBoundingClientRect();
    const scale = r.width / this.canvas.width;
    return { x: r.left + (cx + 0.5) * this.z * scale, y: r.top + (cy + 0.5) * this.z * scale };
  }

  draw(): void {
    const c = this.context, ed = this.editor, z = this.z, l = ed.level;
    c.fillStyle = '#282a30';
    c.fillRect(0, 0, this.canvas.width, this.canvas.height);
    for (let y = 0; y < kMapSide; ++y)
      for (let x = 0; x < kMapSide; ++x) {
        const code = l.map[cellIndex(x, y)];
        c.fillStyle = tileColour(code, ed.vocabulary.tiles[code]?.role ?? 'wall', ed.vocabulary, l.floor, l.tileColours);
        c.fillRect(x * z, y * z, z, z);
      }
    c.strokeStyle = 'rgba(0,0,0,0.3)';
    c.lineWidth = 1;
    for (let i = 0; i <= kMapSide; ++i) {
      c.beginPath(); c.moveTo(i * z + 0.5, 0); c.lineTo(i * z + 0.5, kMapSide * z); c.stroke();
      c.beginPath(); c.moveTo(0, i * z + 0.5); c.lineTo(kMapSide * z, i * z + 0.5); c.stroke();
    }
    const d = this.drag;
    const band = d.kind === 'band' ? { x0: Math.min(d.start[0], d.last[0]), y0: Math.min(d.start[1], d.last[1]),
      x1: Math.max(d.start[0], d.last[0]), y1: Math.max(d.start[1], d.last[1]) } : ed.cells;
    if (band) {
      c.fillStyle = 'rgba(120,200,255,0.15)';
      c.strokeStyle = '#78c8ff';
      c.setLineDash([4, 3]);
      c.fillRect(band.x0 * z, band.y0 * z, (band.x1 - band.x0 + 1) * z, (band.y1 - band.y0 + 1) * z);
      c.strokeRect(band.x0 * z + 0.5, band.y0 * z + 0.5, (band.x1 - band.x0 + 1) * z - 1, (band.y1 - band.y0 + 1) * z - 1);
      c.setLineDash([]);
    }
    if (d.kind === 'shape') {
      c.strokeStyle = '#fff';
      const x0 = Math.min(d.start[0], d.last[0]), y0 = Math.min(d.start[1], d.last[1]);
      const x1 = Math.max(d.start[0], d.last[0]), y1 = Math.max(d.start[1], d.last[1]);
      if (ed.tool === 'line') {
        c.beginPath(); c.moveTo((d.start[0] + 0.5) * z, (d.start[1] + 0.5) * z);
        c.lineTo((d.last[0] + 0.5) * z, (d.last[1] + 0.5) * z); c.stroke();
      } else {
        c.strokeRect(x0 * z, y0 * z, (x1 - x0 + 1) * z, (y1 - y0 + 1) * z);
      }
    }
    const scale = z / kCellUnits;
    const selected = (kind: ObjectRef['kind'], index: number) =>
      ed.selection !== null && ed.selection.kind === kind && ed.selection.index === index;
    l.portals.forEach((p, i) => {
      c.strokeStyle = selected('portal', i) ? '#fff' : '#ff3cff';
      c.lineWidth = 2;
      c.strokeRect(p.x * z + 2, p.y * z + 2, z - 4, z - 4);
    });
    l.lights.forEach((li, i) => {
      c.fillStyle = css(li.colour);
      c.strokeStyle = selected('light', i) ? '#fff' : '#000';
      c.beginPath(); c.arc(li.x * scale, li.y * scale, z * 0.28, 0, 2 * Math.PI); c.fill(); c.stroke();
    });
    c.font = `bold ${Math.round(z * 0.7)}px sans-serif`;
    c.textAlign = 'center';
    c.textBaseline = 'middle';
    l.entities.forEach((en, i) => {
      c.fillStyle = css(ed.vocabulary.entityKinds[en.kind]?.colour ?? 0xaaaaaa);
      c.fillText(ed.vocabulary.entityKinds[en.kind]?.letter ?? '?', en.x * scale, en.y * scale);
      if (selected('entity', i)) {
        c.strokeStyle = '#fff';
        c.strokeRect(en.x * scale - z / 2, en.y * scale - z / 2, z, z);
      }
    });
    // The start: an arrow the way the player looks.
    const [sx, sy, sa] = l.start;
    this.arrow((sx + 0.5) * z, (sy + 0.5) * z, sa, selected('start', 0) ? '#fff' : '#3cdc3c');
    // The live view's camera.
    this.arrow(ed.view.x * scale, ed.view.y * scale, ed.view.angle, '#ff5050');
    if (this.hover && d.kind === 'none') {
      c.strokeStyle = 'rgba(255,255,255,0.8)';
      c.lineWidth = 1;
      c.strokeRect(this.hover[0] * z + 0.5, this.hover[1] * z + 0.5, z - 1, z - 1);
    }
  }

  private arrow(x: number, y: number, angle: number, colour: string): void {
    const c = this.context, a = angleRadians(angle), r = this.z * 0.4;
    c.fillStyle = colour;
    c.beginPath();
    c.moveTo(x + Math.cos(a) * r, y + Math.sin(a) * r);
    c.lineTo(x + Math.cos(a + 2.5) * r, y + Math.sin(a + 2.5) * r);
    c.lineTo(x + Math.cos(a - 2.5) * r, y + Math.sin(a - 2.5) * r);
    c.closePath();
    c.fill();
  }
}
