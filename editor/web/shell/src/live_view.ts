// The live view: the engine's own picture of the level, drawn by its preview
// serve from the core's module after every change, with W A S D flight
// (arrows too; Left and Right turn) and a right drag to turn, as in the Qt editor.
import { Editor } from './editor';
import { angleRadians, kLastUnit, reduceAngle } from './grid';

export class LiveView {
  readonly canvas: HTMLCanvasElement;
  private context: CanvasRenderingContext2D;
  private image: ImageData;
  private pixels: Uint32Array;
  private held = new Set<string>();
  private lastFlight = 0;
  private turning: { x: number; angle: number } | null = null;
  // The frame last shown, as the engine's 0x00RRGGBB words; null when refused.
  frame: Uint32Array | null = null;
  problem = '';
  shownRevision = -1;

  constructor(private editor: Editor, parent: HTMLElement) {
    this.canvas = document.createElement('canvas');
    this.canvas.id = 'live';
    this.canvas.width = 320;
    this.canvas.height = 240;
    this.canvas.tabIndex = 0;
    parent.appendChild(this.canvas);
    this.context = this.canvas.getContext('2d')!;
    this.image = this.context.createImageData(320, 240);
    this.pixels = new Uint32Array(this.image.data.buffer);
    const flightKeys = ['KeyW', 'KeyA', 'KeyS', 'KeyD', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight'];
    this.canvas.addEventListener('keydown', (e) => {
      if (!flightKeys.includes(e.code) || e.ctrlKey) return;
      e.preventDefault();
      e.stopPropagation();
      if (this.held.size === 0) {
        this.lastFlight = performance.now();
        requestAnimationFrame(() => this.fly());
      }
      this.held.add(e.code);
    });
    this.canvas.addEventListener('keyup', (e) => this.held.delete(e.code));
    this.canvas.addEventListener('blur', () => this.held.clear());
    this.canvas.addEventListener('mousedown', (e) => {
      this.canvas.focus();
      if (e.button === 2) this.turning = { x: e.clientX, angle: editor.view.angle };
    });
    this.canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    window.addEventListener('mousemove', (e) => {
      if (this.turning) editor.setView({ angle: reduceAngle(this.turning.angle + Math.round(e.clientX - this.turning.x)) });
    });
    window.addEventListener('mouseup', () => { this.turning = null; });
    editor.listen((what) => { if (what === 'level' || what === 'view') this.show(); });
    this.show();
  }

  // By the time passed: four cells and a third of a turn a second.
  private fly(): void {
    if (this.held.size === 0) return;
    const now = performance.now();
    const seconds = Math.min(0.1, Math.max(0.004, (now - this.lastFlight) / 1000));
    this.lastFlight = now;
    const v = this.editor.view, h = this.held;
    const forward = (h.has('KeyW') || h.has('ArrowUp') ? 1 : 0) - (h.has('KeyS') || h.has('ArrowDown') ? 1 : 0);
    const side = (h.has('KeyD') ? 1 : 0) - (h.has('KeyA') ? 1 : 0);
    const turn = (h.has('ArrowRight') ? 1 : 0) - (h.has('ArrowLeft') ? 1 : 0);
    const a = angleRadians(v.angle), step = 256 * seconds;
    const clamp = (n: number) => Math.min(kLastUnit, Math.max(0, n));
    this.editor.setView({
      x: clamp(v.x + Math.round((Math.cos(a) * forward - Math.sin(a) * side) * step)),
      y: clamp(v.y + Math.round((Math.sin(a) * forward + Math.cos(a) * side) * step)),
      angle: reduceAngle(v.angle + Math.round(turn * 170 * seconds)),
    });
    requestAnimationFrame(() => this.fly());
  }

  // Renders and draws at once, in the same task as the change.
  show(): void {
    const frame = this.editor.core.render(this.editor.view);
    this.shownRevision = this.editor.level.revision;
    if (!frame) {
      this.frame = null;
      this.problem = 'The engine would refuse this view: a value of the level is out of range.';
      this.context.fillStyle = '#300';
      this.context.fillRect(0, 0, 320, 240);
      return;
    }
    this.problem = '';
    this.frame = frame.slice();
    const out = this.pixels;
    for (let i = 0; i < out.length; ++i) {
      const p = frame[i];
      out[i] = 0xff000000 | ((p & 0xff) << 16) | (p & 0xff00) | ((p >>> 16) & 0xff);
    }
    this.context.putImageData(this.image, 0, 0);
  }
}
