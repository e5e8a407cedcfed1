// The Qt editor's keys: the tools, undo and redo, files, the camera.
import { Editor, Tool } from './editor';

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
  ['Delete', 'Delete the selected object'], ['Escape', 'Clear the selection'], ['F5', 'Test play'],
  ['Ctrl+click on the map', "Put the live view's camera there"], ['Right button (pencil, rectangle, line)', 'Paint empty cells'],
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
    else if (key === 'F5') files.testPlay();
    else if (ctrl || e.altKey) handled = false;
    else if (target === liveView) handled = false;  // the live view flies with its own keys
    else if (kToolKeys[key]) editor.setTool(kToolKeys[key]);
    else if (key === 'Escape') editor.select(null);
    else if (key === 'Delete' && editor.selection) {
      editor.core.remove(editor.selection);
      editor.levelChanged();
    } else handled = false;
    if (handled) e.preventDefault();
  });
}
