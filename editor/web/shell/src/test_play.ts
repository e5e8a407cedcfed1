// Test play: the game's page (index.html beside this one) in a new tab,
// playing the level as it is in the editor. The game's page says when it
// runs; the level then goes to it as a dropped file does.
import { Editor } from './editor';

export function testPlay(editor: Editor): Window | null {
  if (location.protocol === 'file:') {
    editor.report('Test play needs the pages served (scripts/build-web.sh --serve); from disk, save the level and open it in the game.');
    return null;
  }
  const r = editor.core.levelBytes();
  if (!r.ok || !r.bytes) {
    editor.report(r.error ?? 'The level cannot be played.');
    return null;
  }
  const bytes = r.bytes;
  const name = editor.fileName.replace(/\.[^.]*$/, '') + '.dat';
  const game = window.open(new URL('index.html#testplay', location.href).href, '_blank');
  if (!game) {
    editor.report('The browser did not open the game (a pop-up blocker?).');
    return null;
  }
  const handOver = (e: MessageEvent) => {
    if (e.source !== game || e.data !== 'murok-ready') return;
    window.removeEventListener('message', handOver);
    game.postMessage({ murokLevel: name, bytes }, '*');
  };
  window.addEventListener('message', handOver);
  editor.report(`Test play of ${name} in a new tab`);
  return game;
}
