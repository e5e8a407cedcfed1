// window.murokEditor: the commands of the menus for scripts and tests.
import { ObjectRef } from './core';
import { Editor } from './editor';
import { Files } from './files';
import { cellCentre, reduceAngle } from './grid';
import { LiveView } from './live_view';

type Target = ObjectRef | 'level' | 'start';

export function installApi(editor: Editor, live: LiveView, files: Files, extra: object): void {
  const core = editor.core;
  const api = {
    // Opens a level file (.dat) or source (.lvl) given as bytes; {ok, error}.
    open(name: string, bytes: Uint8Array | ArrayBuffer | number[]) {
      const data = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes as ArrayBuffer);
      return editor.open(name, data);
    },
    // Fetches a file served beside the page and opens it.
    async openUrl(url: string) {
      const response = await fetch(url);
      if (!response.ok) {
        const error = `${url}: ${response.status} ${response.statusText}`;
        editor.report(error);
        return { ok: false, error };
      }
      const bytes = new Uint8Array(await response.arrayBuffer());
      await editor.useTexturePackBeside(new URL(url, location.href));
      return editor.open(decodeURIComponent(new URL(url, location.href).pathname), bytes);
    },
    // The level file of version 5 a save writes; null (and the reason shown) when it cannot be built.
    levelBytes(): Uint8Array | null {
      const r = core.levelBytes();
      if (!r.ok) editor.report(r.error ?? '');
      return r.ok ? r.bytes! : null;
    },
    sourceText(): string | null {
      const r = core.sourceText();
      return r.ok ? r.text! : null;
    },
    paint(x: number, y: number, tile: number): boolean {
      const ok = core.paint(0, x, y, x, y, tile);
      editor.levelChanged();
      return ok;
    },
    // An object at the centre of cell (x, y): an entity kind's word ("enemy"),
    // "light" (or "light:pulse"), "portal" or "start"; fields are then set as set() does.
    place(kind: string, x: number, y: number, fields: Record<string, number | string> = {}) {
      const r = core.place(kind, cellCentre(x), cellCentre(y));
      editor.levelChanged();
      if (!r.ok || !r.object) return { ok: false, error: r.error };
      for (const [field, value] of Object.entries(fields)) {
        const s = api.set(r.object, field, value);
        if (!s.ok) return { ok: false, error: s.error, object: r.object };
      }
      return { ok: true, object: r.object };
    },
    set(object: Target, field: string, value: number | string) {
      const ref = typeof object === 'string' ? { kind: object, index: 0 } : object;
      const r = core.set(ref.kind, ref.index, field, String(value));
      editor.levelChanged();
      return r;
    },
    undo: () => editor.undo(),
    redo: () => editor.redo(),
    undoName: () => editor.level.undo,
    redoName: () => editor.level.redo,
    fields: (object: Target) => {
      const ref = typeof object === 'string' ? { kind: object, index: 0 } : object;
      return core.fields(ref.kind, ref.index);
    },
    // The live view's camera in world units (64 a cell), angle 0 to 511.
    camera(x: number, y: number, angle: number) {
      editor.setView({ x, y, angle: reduceAngle(angle), sceneTick: -1 });
    },
    // The live view's 320 by 240 frame as 0x00RRGGBB words, as the engine drew it.
    liveFrame(): Uint32Array | null {
      live.show();
      return live.frame;
    },
    analysis: () => core.analysis(),
    state: () => editor.level,
    get message() { return editor.message; },
    get downloads() { return files.downloads; },
    ...extra,
  };
  (window as any).murokEditor = api;
}
