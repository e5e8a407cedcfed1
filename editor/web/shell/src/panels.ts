// The smaller panels: the history (named undo and redo), the map analysis
// with a jump to each finding's cell, the scene timeline and the lighting.
import { Editor } from './editor';
import { cellCentre } from './grid';

function button(text: string, id: string, action: () => void): HTMLButtonElement {
  const b = document.createElement('button');
  b.textContent = text;
  b.id = id;
  b.addEventListener('click', action);
  return b;
}

export function historyPanel(editor: Editor, parent: HTMLElement): void {
  const undo = button('Undo', 'undo', () => editor.undo());
  const redo = button('Redo', 'redo', () => editor.redo());
  parent.append(undo, redo);
  const refresh = () => {
    undo.textContent = editor.level.undo ? `Undo ${editor.level.undo}` : 'Undo';
    redo.textContent = editor.level.redo ? `Redo ${editor.level.redo}` : 'Redo';
    undo.disabled = !editor.level.undo;
    redo.disabled = !editor.level.redo;
  };
  editor.listen((what) => { if (what === 'level') refresh(); });
  refresh();
}

export function analysisPanel(editor: Editor, parent: HTMLElement): void {
  const list = document.createElement('ul');
  list.id = 'findings';
  parent.appendChild(list);
  let timer = 0;
  const refresh = () => {
    list.replaceChildren();
    const findings = editor.core.analysis();
    if (findings.length === 0) list.append(Object.assign(document.createElement('li'), { textContent: 'No findings.' }));
    for (const f of findings) {
      const item = document.createElement('li');
      item.className = f.severity;
      item.textContent = `${f.severity}: ${f.message}`;
      if (f.cell) {
        const [cx, cy] = f.cell;
        item.classList.add('jump');
        item.title = `Cell ${cx}, ${cy}`;
        // Jump to the cell: select it and put the camera there.
        item.addEventListener('click', () => {
          editor.selectCells({ x0: cx, y0: cy, x1: cx, y1: cy });
          editor.setView({ x: cellCentre(cx), y: cellCentre(cy), sceneTick: -1 });
          editor.report(`Cell ${cx}, ${cy}: ${f.message}`);
        });
      }
      list.appendChild(item);
    }
  };
  // The checks run once the edits pause, so a drag stays quick.
  editor.listen((what) => {
    if (what !== 'level') return;
    clearTimeout(timer);
    timer = window.setTimeout(refresh, 300);
  });
  refresh();
}

export function scenePanel(editor: Editor, parent: HTMLElement): void {
  const scrub = document.createElement('input');
  scrub.type = 'range';
  scrub.id = 'sceneTimeline';
  scrub.min = '0';
  const label = document.createElement('span');
  const off = button('Level view', 'sceneOff', () => editor.setView({ sceneTick: -1 }));
  parent.append(scrub, label, off);
  const refresh = () => {
    scrub.max = String(Math.max(0, editor.level.sceneEnd));
    scrub.disabled = editor.level.events === 0;
    const t = editor.view.sceneTick;
    label.textContent = editor.level.events === 0 ? ' no scene' : t < 0 ? ` 0..${editor.level.sceneEnd}` : ` tick ${t} of ${editor.level.sceneEnd}`;
  };
  // The live view shows the scene's frame at the tick: its camera, subtitle and fade.
  scrub.addEventListener('input', () => {
    const tick = Number(scrub.value);
    const f = editor.core.sceneFrame(tick);
    editor.setView({ sceneTick: tick, x: f.x, y: f.y, angle: f.angle });
  });
  editor.listen((what) => { if (what === 'level' || what === 'view') refresh(); });
  refresh();
}

export function lightingPanel(editor: Editor, parent: HTMLElement): void {
  const mode = document.createElement('select');
  mode.id = 'lightingMode';
  [["The level's own", -1], ['Off (unlit)', 0], ['Baked lightmap', 1], ['Lightmap and dynamic lights', 2]]
    .forEach(([t, v]) => mode.add(new Option(String(t), String(v))));
  mode.addEventListener('change', () => editor.setView({ lightingMode: Number(mode.value) }));
  const flashlight = document.createElement('select');
  flashlight.id = 'flashlight';
  [["Flashlight: the level's", -1], ['Flashlight off', 0], ['Flashlight on', 1]]
    .forEach(([t, v]) => flashlight.add(new Option(String(t), String(v))));
  flashlight.addEventListener('change', () => editor.setView({ flashlight: Number(flashlight.value) }));
  const bake = button('Bake', 'bake', () => {
    editor.report(editor.core.bake() ? 'Baked the lightmap from the static lights' : 'The lightmap is already baked');
    editor.levelChanged();
  });
  // The light animation: a tick by hand, or played on the game's clock (the core's LightTickAfter).
  const tick = document.createElement('input');
  tick.type = 'number';
  tick.id = 'lightTick';
  tick.min = '1';
  tick.value = String(editor.view.lightTick);
  tick.title = 'Light animation tick';
  tick.addEventListener('change', () => editor.setView({ lightTick: Math.max(1, Math.floor(Number(tick.value)) || 1) }));
  let playing = 0;
  const play = button('Play lights', 'playLights', () => {
    if (playing) {
      cancelAnimationFrame(playing);
      playing = 0;
      play.textContent = 'Play lights';
      return;
    }
    const start = performance.now(), from = editor.view.lightTick;
    const step = () => {
      editor.setView({ lightTick: editor.core.lightTickAfter(from, performance.now() - start) });
      tick.value = String(editor.view.lightTick);
      playing = requestAnimationFrame(step);
    };
    play.textContent = 'Stop';
    playing = requestAnimationFrame(step);
  });
  const fields = document.createElement('div');
  fields.className = 'hint';
  fields.textContent = 'The lighting fields of the level are in the inspector (nothing selected).';
  parent.append(mode, flashlight, bake, tick, play, fields);
}
