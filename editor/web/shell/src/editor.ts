// What the panels of the page share, as the Qt editor's model does: the
// core's document, the current tool and tile, the selection and the live
// view's camera. Panels listen and redraw; every change of the level, the
// view or the selection is announced once.
import { Core, LevelState, ObjectRef, View, Vocabulary } from './core';
import { cellCentre, checkGrid, kLastCell, reduceAngle } from './grid';

export type Tool = 'select' | 'pencil' | 'rectangle' | 'filledRectangle' | 'line' | 'fill' | 'pick' |
  'entity' | 'light' | 'portal' | 'start';

export interface CellRect { x0: number; y0: number; x1: number; y1: number; }

export type Change = 'level' | 'view' | 'selection' | 'tool' | 'message';

export class Editor {
  level: LevelState;
  readonly vocabulary: Vocabulary;
  tool: Tool = 'pencil';
  toolBeforePick: Tool = 'pencil';
  tile = 1;
  entityKind = 1;
  lightType = 'steady';
  selection: ObjectRef | null = null;
  // The cells selected with the select tool's band (corners included).
  cells: CellRect | null = null;
  view: View = { x: 96, y: 96, angle: 0, lightingMode: -1, flashlight: -1, lightTick: 1, sceneTick: -1 };
  message = '';
  fileName = 'untitled.dat';
  private listeners: ((what: Change) => void)[] = [];
  private nextMergeKey = 1;

  constructor(readonly core: Core) {
    this.vocabulary = core.vocabulary();
    checkGrid(this.vocabulary.grid);
    this.level = core.state();
    this.cameraToStart();
  }

  listen(f: (what: Change) => void): void { this.listeners.push(f); }
  emit(what: Change): void { this.listeners.forEach((f) => f(what)); }

  mergeKey(): number { return this.nextMergeKey++; }

  // After every call into the document: the new state, announced.
  levelChanged(): void {
    const before = this.level.revision;
    this.level = this.core.state();
    if (this.selection && !this.exists(this.selection)) this.selection = null;
    if (this.level.revision !== before) this.emit('level');
  }

  private exists(ref: ObjectRef): boolean {
    if (ref.kind === 'start') return true;
    const list = ref.kind === 'entity' ? this.level.entities : ref.kind === 'light' ? this.level.lights : this.level.portals;
    return ref.index < list.length;
  }

  setTool(tool: Tool): void {
    if (tool === 'pick' && this.tool !== 'pick') this.toolBeforePick = this.tool;
    this.tool = tool;
    this.emit('tool');
  }
  setTile(code: number): void {
    this.tile = code;
    this.emit('tool');
  }
  select(ref: ObjectRef | null): void {
    this.selection = ref;
    if (ref) this.cells = null;
    this.emit('selection');
  }
  selectCells(cells: CellRect | null): void {
    this.selection = null;
    this.cells = cells;
    this.emit('selection');
  }
  setView(view: Partial<View>): void {
    this.view = { ...this.view, ...view };
    this.emit('view');
  }
  cameraToStart(): void {
    const [x, y, angle] = this.level.start;
    this.setView({ x: cellCentre(Math.min(x, kLastCell)), y: cellCentre(Math.min(y, kLastCell)), angle: reduceAngle(angle), sceneTick: -1 });
  }
  report(text: string): void {
    this.message = text;
    this.emit('message');
  }

  undo(): boolean {
    const name = this.level.undo;
    const ok = this.core.undo();
    this.levelChanged();
    if (ok) this.report(`Undid ${name}`);
    return ok;
  }
  redo(): boolean {
    const name = this.level.redo;
    const ok = this.core.redo();
    this.levelChanged();
    if (ok) this.report(`Redid ${name}`);
    return ok;
  }

  // Opens bytes under a file name; a refused file leaves the level and says why.
  open(name: string, bytes: Uint8Array): { ok: boolean; error?: string } {
    const r = this.core.open(name, bytes);
    if (!r.ok) {
      this.report(r.error ?? 'The file was refused.');
      return r;
    }
    this.fileName = name.replace(/^.*[\\/]/, '');
    this.selection = null;
    this.levelChanged();
    this.cameraToStart();
    this.emit('level');
    this.report(`Opened ${this.fileName}`);
    return r;
  }
  // The texture pack the game would draw a level served at url with: the
  // textures/texturepack.bin of the level's folder; none there, the
  // engine's generated textures.
  async useTexturePackBeside(url: URL): Promise<void> {
    let bytes = new Uint8Array(0);
    try {
      const response = await fetch(new URL('textures/texturepack.bin', url));
      if (response.ok) bytes = new Uint8Array(await response.arrayBuffer());
    } catch { /* no pack: the generated textures */ }
    this.useTexturePack(bytes);
  }
  useTexturePack(bytes: Uint8Array): boolean {
    const r = this.core.texturePack(bytes);
    if (!r.ok) this.report(r.error ?? 'The texture pack was refused.');
    this.emit('view');
    return r.ok;
  }

  newLevel(): void {
    this.core.newLevel();
    this.fileName = 'untitled.dat';
    this.selection = null;
    this.levelChanged();
    this.cameraToStart();
    this.emit('level');
  }
}
