// The level editor's page: the Qt editor's layout (tools and palette at the
// left, the map in the middle, the live view and the inspector at the right,
// the history, analysis, scene and lighting below) over editor/core in
// WebAssembly.
import { installApi } from './api';
import { Core } from './core';
import { Editor, Tool } from './editor';
import { Files } from './files';
import { Inspector } from './inspector';
import { installKeys, kKeyList } from './keys';
import { LiveView } from './live_view';
import { MapView } from './map_view';
import { Palette } from './palette';
import { analysisPanel, historyPanel, lightingPanel, scenePanel } from './panels';
import { testPlay } from './test_play';

const $ = (id: string) => document.getElementById(id)!;

function panel(parentId: string, title: string): HTMLElement {
  const box = document.createElement('section');
  const heading = document.createElement('h2');
  heading.textContent = title;
  const body = document.createElement('div');
  box.append(heading, body);
  $(parentId).appendChild(box);
  return body;
}

const kTools: [Tool, string, string][] = [
  ['select', 'Select', 'S'], ['pencil', 'Pencil', 'B'], ['rectangle', 'Rectangle', 'R'],
  ['filledRectangle', 'Filled', 'Shift+R'], ['line', 'Line', 'L'], ['fill', 'Fill', 'F'], ['pick', 'Pick', 'I'],
  ['entity', 'Entity', 'E'], ['light', 'Light', 'T'], ['portal', 'Portal', 'O'], ['start', 'Start', 'P'],
];

async function main(): Promise<void> {
  const status = $('status');
  let core: Core;
  try {
    core = await Core.load();
  } catch (e) {
    status.textContent = `The editor's core did not start: ${e}`;
    return;
  }
  const editor = new Editor(core);

  const toolBar = $('tools');
  for (const [tool, label, key] of kTools) {
    const b = document.createElement('button');
    b.textContent = label;
    b.title = `${label} (${key})`;
    b.dataset.tool = tool;
    b.addEventListener('click', () => editor.setTool(tool));
    toolBar.appendChild(b);
  }
  const refreshTools = () => toolBar.querySelectorAll<HTMLButtonElement>('button')
    .forEach((b) => b.classList.toggle('chosen', b.dataset.tool === editor.tool));
  editor.listen((what) => { if (what === 'tool') refreshTools(); });
  refreshTools();

  new Palette(editor, panel('left', 'Palette'));
  const folderList = document.createElement('ul');
  folderList.id = 'folder';
  panel('left', 'Level folder').appendChild(folderList);
  const map = new MapView(editor, $('centre'));
  const live = new LiveView(editor, panel('right', 'Live view'));
  new Inspector(editor, panel('right', 'Inspector'));
  historyPanel(editor, panel('bottom', 'History'));
  analysisPanel(editor, panel('bottom', 'Map analysis'));
  scenePanel(editor, panel('bottom', 'Scene timeline'));
  lightingPanel(editor, panel('bottom', 'Lighting'));
  const files = new Files(editor, folderList);

  const commands = {
    newLevel: () => editor.newLevel(),
    open: () => files.open(),
    save: () => files.save(),
    saveAs: () => files.saveAs(),
    testPlay: () => testPlay(editor),
  };
  const menu: [string, string, () => void][] = [
    ['New', 'newLevel', commands.newLevel], ['Open...', 'openFile', commands.open],
    ['Open folder...', 'openFolder', () => files.openFolder()], ['Save', 'save', commands.save],
    ['Save as...', 'saveAs', commands.saveAs], ['Download', 'download', () => files.download(editor.fileName)],
    ['Texture pack...', 'texturePack', () => files.chooseTexturePack()], ['Test play', 'testPlay', commands.testPlay], ['Keys', 'showKeys', () => { $('keys').hidden = !$('keys').hidden; }],
  ];
  for (const [label, id, action] of menu) {
    const b = document.createElement('button');
    b.textContent = label;
    b.id = id;
    b.addEventListener('click', action);
    $('menu').appendChild(b);
  }
  const keyTable = $('keys');
  for (const [keys, what] of kKeyList) {
    const row = document.createElement('div');
    row.textContent = `${keys}: ${what}`;
    keyTable.appendChild(row);
  }
  installKeys(editor, commands, live.canvas);

  const title = () => {
    document.title = `${editor.fileName}${editor.level.modified ? ' *' : ''} - Murok level editor`;
    $('fileName').textContent = `${editor.fileName}${editor.level.modified ? ' (unsaved)' : ''}`;
  };
  editor.listen((what) => {
    if (what === 'message') status.textContent = editor.message;
    if (what === 'level') title();
  });
  title();
  status.textContent = 'Ready';

  installApi(editor, live, files, {
    mapCellCentre: (cx: number, cy: number) => map.cellCentre(cx, cy),
    liveRevision: () => live.shownRevision,
    restoreRecovery: () => files.restoreRecovery(),
    recoveryOffered: () => !$('recovery').hidden,
    testPlay: () => testPlay(editor) !== null,
    ready: false,  // true once ?open=PATH is open too
  });
  files.offerRecovery($('recovery'));
  const api = (window as any).murokEditor;
  const open = new URLSearchParams(location.search).get('open');
  if (open) await api.openUrl(open);
  map.canvas.focus();
  api.ready = true;
}

main();
