// The Qt editor's keys: the tools, undo and redo, files, the camera.
import { Editor, Tool } from './editor';
import { clampCell, kLastCell } from './grid';

export interface FileCommands {
  newLevel(): void; open(): void; save(): void; saveAs(): void; testPlay(): void;
}

const kToolKeys: Record<string, Tool> = {
  s: 'select', b: 'pencil', r: 'rectangle', R: 'filledRectangle', l: 'line', f: 'fill', i: 'pick',
  e: 'entity', t: 'light', o: 'portal', p: 'start',
};

export const kKeyList: [string, string][] = [
  ['S', 'Select'], ['B', 'Pencil'], ['R', 'Rectangle'], ['Shift+R', 'Filled rectangle'], ['L', 'Line'],
  ['F', 'Flood fill'], ['I', 'Pick tile'], ['E', 'Place entity'], ['T', 'Place light'], ['O', 'Place portal'],
  ['P', 'Set start'], ['Ctrl+Z', 'Undo'], ['Ctrl+Shift+Z, Ctrl+Y', 'Redo'], ['Ctrl+N', 'New'], ['Ctrl+O', 'Open'],
  ['Ctrl+S', 'Save'], ['Ctrl+Shift+S', 'Save as'], ['Ctrl+Home', 'Camera to start'], ['Ctrl+L', 'Fly the camera'],
  ['Delete', 'Delete the selected object or cells'], ['Escape', 'Clear the selection'], ['F5', 'Test play'],
  ['Ctrl+C, Ctrl+X, Ctrl+V', 'Copy, cut, paste the selected cells'], ['H, V', 'Flip the selected cells'],
  [']', 'Rotate the selected cells clockwise'], ['Ctrl+D', 'Duplicate the selected entity or light'],
  ['Arrow keys (map)', 'Nudge the selected object (8 units; Shift: 1) or cells'],
  ['Drag with the select tool', 'Move an object or the selected cells; from an empty place, select cells'],
  ['Ctrl+click on the map', "Put the live view's camera there"], ['Right button (pencil, rectangle, line)', 'Paint empty cells'],
  ['Mouse wheel (map)', 'Zoom the map at the pointer'], ['Middle drag (map)', 'Pan the map'],
  ['W A S D, arrows (live view)', 'Fly the camera; Left and Right turn'], ['Right drag (live view)', 'Turn the camera'],
];

export function installKeys(editor: Editor, files: FileCommands, liveView: HTMLElement): void {
  window.addEventListener('keydown', (e) => {
    const target = e.target as HTMLElement;
    if (target instanceof HTMLInputElement || target instanceof HTMLSelectElement || target instanceof HTMLTextAreaElement) return;
    const key = e.key;
    const ctrl = e.ctrlKey || e.metaKey;
    let handled = true;
    if (ctrl && (key === 'z' || key === 'Z')) {
      if (e.shiftKey) editor.redo();
      else editor.undo();
    } else if (ctrl && key === 'y') editor.redo();
    else if (ctrl && key === 'n') files.newLevel();
    else if (ctrl && key === 'o') files.open();
    else if (ctrl && (key === 's' || key === 'S')) {
      if (e.shiftKey) files.saveAs();
      else files.save();
    } else if (ctrl && key === 'Home') editor.cameraToStart();
    else if (ctrl && key === 'l') liveView.focus();
    else if (ctrl && key === 'c') cellCommand(editor, 3);
    else if (ctrl && key === 'x') cellCommand(editor, 2);
    else if (ctrl && key === 'v') paste(editor);
    else if (ctrl && key === 'd') duplicate(editor);
    else if (key === 'F5') files.testPlay();
    else if (ctrl || e.altKey) handled = false;
    else if (target === liveView) handled = false;  // the live view flies with its own keys
    else if (kToolKeys[key]) editor.setTool(kToolKeys[key]);
    else if (key === 'Escape') editor.selectCells(null);
    else if (key === 'Delete') deleteSelection(editor);
    else if (key === 'h' || key === 'v' || key === ']') cellCommand(editor, key === 'h' ? 5 : key === 'v' ? 6 : 7);
    else if (key.startsWith('Arrow')) nudge(editor, key, e.shiftKey);
    else handled = false;
    if (handled) e.preventDefault();
  });
}

function deleteSelection(editor: Editor): void {
  if (editor.selection) {
    if (!editor.core.remove(editor.selection)) editor.report('The start cannot be deleted; move it instead.');
    editor.select(null);
  } else if (editor.cells) {
    const c = editor.cells;
    editor.core.cells(1, c.x0, c.y0, c.x1, c.y1);
  }
  editor.levelChanged();
}

// Copy, cut and the flips and rotation of the selected cells.
function cellCommand(editor: Editor, op: number): void {
  const c = editor.cells;
  if (!c) {
    editor.report('Select cells with the select tool (S) first.');
    return;
  }
  editor.core.cells(op, c.x0, c.y0, c.x1, c.y1);
  if (op === 3) editor.report(`Copied ${(c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1)} cells.`);
  if (op === 7) editor.cells = { x0: c.x0, y0: c.y0, x1: Math.min(kLastCell, c.x0 + c.y1 - c.y0), y1: Math.min(kLastCell, c.y0 + c.x1 - c.x0) };
  editor.levelChanged();
  editor.emit('selection');
}

function paste(editor: Editor): void {
  const at = editor.cells ?? { x0: 0, y0: 0, x1: 0, y1: 0 };
  if (!editor.core.cells(4, at.x0, at.y0, at.x0, at.y0)) editor.report('Nothing to paste: copy cells first.');
  editor.levelChanged();
}

function duplicate(editor: Editor): void {
  if (!editor.selection) return;
  const r = editor.core.duplicate(editor.selection);
  editor.levelChanged();
  if (r.ok) editor.select(r.object ?? null);
  else editor.report(r.error ?? '');
}

function nudge(editor: Editor, key: string, fine: boolean): void {
  const dx = key === 'ArrowLeft' ? -1 : key === 'ArrowRight' ? 1 : 0;
  const dy = key === 'ArrowUp' ? -1 : key === 'ArrowDown' ? 1 : 0;
  if (editor.selection) {
    editor.core.nudge(editor.selection, dx, dy, fine ? 1 : 8);
  } else if (editor.cells) {
    const c = editor.cells;
    editor.core.cells(0, c.x0, c.y0, c.x1, c.y1, dx, dy);
    editor.cells = { x0: clampCell(c.x0 + dx), y0: clampCell(c.y0 + dy), x1: clampCell(c.x1 + dx), y1: clampCell(c.y1 + dy) };
  }
  editor.levelChanged();
  editor.emit('selection');
}
