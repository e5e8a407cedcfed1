// The editor's core (editor/core in WebAssembly, edit-core.js): typed calls
// into its C functions. Answers come back as JSON text.
import { GridNumbers } from './grid';

export interface Result { ok: boolean; error?: string; }
export interface ObjectRef { kind: 'start' | 'entity' | 'light' | 'portal'; index: number; }
export interface Field { name: string; min?: number; max?: number; value?: number; text?: string; }
export interface Finding { severity: 'error' | 'warning'; message: string; cell?: [number, number]; }
export interface LevelState {
  path: string; modified: boolean; revision: number; undo: string; redo: string;
  map: number[]; start: [number, number, number];
  entities: { x: number; y: number; kind: number }[];
  lights: { x: number; y: number; radius: number; colour: number }[];
  portals: { x: number; y: number; target: string }[];
  floor: number;
  tileColours: number[];  // the average colour of each texture slot the live view draws with
  events: number; sceneEnd: number;
}
// What a tile code does, from the world's table of tiles.
export type TileRole = 'empty' | 'wall' | 'closedDoor' | 'openDoor' | 'glass' | 'portal';
export interface Vocabulary {
  tiles: { name: string; role: TileRole }[];  // by tile code
  mapColours: { glass: number; portal: number };  // 0xRRGGBB, as the Qt editor's map draws them
  grid: GridNumbers;
  lightTypes: string[];
  entityKinds: { name: string; label: string; letter: string; colour: number }[];
}
export interface View {
  x: number; y: number; angle: number;
  lightingMode: number;  // -1 the level's own
  flashlight: number;    // -1 the level's own
  lightTick: number;
  sceneTick: number;     // -1: the level, not a scene frame
}

interface Module {
  HEAPU8: Uint8Array;
  HEAPU32: Uint32Array;
  UTF8ToString(pointer: number): string;
  stringToUTF8(text: string, pointer: number, size: number): void;
  lengthBytesUTF8(text: string): number;
  _malloc(size: number): number;
  _free(pointer: number): void;
  [name: string]: any;
}

declare const MurokEditCore: (options?: object) => Promise<Module>;

export class Core {
  private constructor(private m: Module) {}

  static async load(): Promise<Core> {
    const m = await MurokEditCore();
    m._murok_edit_init();
    return new Core(m);
  }

  // Strings go in as UTF-8 copies freed after the call.
  private call(name: string, ...args: (string | number)[]): any {
    const owned: number[] = [];
    const values = args.map((a) => {
      if (typeof a === 'number') return a;
      const size = this.m.lengthBytesUTF8(a) + 1;
      const p = this.m._malloc(size);
      this.m.stringToUTF8(a, p, size);
      owned.push(p);
      return p;
    });
    try {
      return this.m['_murok_edit_' + name](...values);
    } finally {
      owned.forEach((p) => this.m._free(p));
    }
  }
  private json<T>(name: string, ...args: (string | number)[]): T {
    return JSON.parse(this.m.UTF8ToString(this.call(name, ...args))) as T;
  }
  private takeBytes(): Uint8Array {
    const p = this.m._murok_edit_bytes();
    return this.m.HEAPU8.slice(p, p + this.m._murok_edit_bytes_size());
  }

  newLevel(): void { this.m._murok_edit_new(); }
  // Bytes go in as a copy in the module's memory, freed after the call.
  private withBytes<T>(bytes: Uint8Array, use: (pointer: number) => T): T {
    const p = this.m._malloc(Math.max(1, bytes.length));
    this.m.HEAPU8.set(bytes, p);
    try {
      return use(p);
    } finally {
      this.m._free(p);
    }
  }
  open(name: string, bytes: Uint8Array): Result {
    return this.withBytes(bytes, (p) => this.json<Result>('open', name, p, bytes.length));
  }
  store(name: string, bytes: Uint8Array): Result {
    return this.withBytes(bytes, (p) => this.json<Result>('store', name, p, bytes.length));
  }
  inFolder(on: boolean): void { this.m._murok_edit_in_folder(on ? 1 : 0); }
  clearFiles(): void { this.m._murok_edit_clear_files(); }
  // A save as NAME: the bytes of the file (source or level file by the name).
  save(name: string): Result & { bytes?: Uint8Array } {
    const r = this.json<Result>('save', name);
    return r.ok ? { ...r, bytes: this.takeBytes() } : r;
  }
  // A texture pack's bytes for the live view (empty: the generated textures).
  texturePack(bytes: Uint8Array): Result {
    return this.withBytes(bytes, (p) => this.json<Result>('texture_pack', p, bytes.length));
  }
  levelBytes(): Result & { bytes?: Uint8Array } {
    const r = this.json<Result>('level_bytes');
    return r.ok ? { ...r, bytes: this.takeBytes() } : r;
  }
  sourceText(): Result & { text?: string } { return this.json('source_text'); }

  // shape: 0 line (pencil), 1 rectangle, 2 filled rectangle, 3 flood fill.
  paint(shape: number, x0: number, y0: number, x1: number, y1: number, code: number, mergeKey = 0): boolean {
    return this.call('paint', shape, x0, y0, x1, y1, code, mergeKey) !== 0;
  }
  endMerge(): void { this.m._murok_edit_end_merge(); }
  // The selected cells: 0 move, 1 delete, 2 cut, 3 copy, 4 paste at (x0, y0), 5 and 6 flips, 7 rotate.
  cells(op: number, x0: number, y0: number, x1: number, y1: number, dx = 0, dy = 0, mergeKey = 0): boolean {
    return this.m._murok_edit_cells(op, x0, y0, x1, y1, dx, dy, mergeKey) !== 0;
  }
  turnStart(angle: number, mergeKey: number): boolean { return this.m._murok_edit_turn_start(angle, mergeKey) !== 0; }
  nudge(ref: ObjectRef, dx: number, dy: number, step: number): boolean {
    return this.call('nudge', ref.kind, ref.index, dx, dy, step) !== 0;
  }
  duplicate(ref: ObjectRef): Result & { object?: ObjectRef } { return this.json('duplicate', ref.kind, ref.index); }
  place(kind: string, x: number, y: number, mergeKey = 0): Result & { object?: ObjectRef } {
    return this.json('place', kind, x, y, mergeKey);
  }
  move(ref: ObjectRef, dx: number, dy: number, mergeKey: number): boolean {
    return this.call('move', ref.kind, ref.index, dx, dy, mergeKey) !== 0;
  }
  remove(ref: ObjectRef): boolean { return this.call('delete', ref.kind, ref.index) !== 0; }
  objectAt(x: number, y: number, radius: number): ObjectRef | null {
    return this.json<{ object?: ObjectRef }>('object_at', x, y, radius).object ?? null;
  }
  fields(kind: string, index: number): Field[] { return this.json('fields', kind, index); }
  set(kind: string, index: number, field: string, value: string): Result {
    return this.json('set', kind, index, field, value);
  }
  undo(): boolean { return this.m._murok_edit_undo() !== 0; }
  redo(): boolean { return this.m._murok_edit_redo() !== 0; }
  state(): LevelState { return this.json('state'); }
  vocabulary(): Vocabulary { return this.json('vocabulary'); }
  analysis(): Finding[] { return this.json('analysis'); }
  lightTickAfter(start: number, ms: number): number { return this.m._murok_edit_light_tick_after(start, ms); }
  bake(): boolean { return this.m._murok_edit_bake() !== 0; }
  sceneFrame(tick: number): { playing: boolean; x: number; y: number; angle: number; fade: number; subtitle: string } {
    return this.json('scene_frame', tick);
  }

  // The engine's preview serve: the 320 by 240 frame as 0x00RRGGBB words
  // (a view into the module's memory, valid until the next call), or null
  // when the engine refuses the view.
  render(v: View): Uint32Array | null {
    const rc = this.m._murok_edit_render(v.x, v.y, v.angle, v.lightingMode, v.flashlight, v.lightTick, v.sceneTick);
    if (rc !== 0) return null;
    const p = this.m._murok_edit_frame() >>> 2;
    return this.m.HEAPU32.subarray(p, p + 320 * 240);
  }
}
