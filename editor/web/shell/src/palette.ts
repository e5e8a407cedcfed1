// The palette: the sixteen tile codes, the entity kind the entity tool places
// and the light type of the light tool.
import { Editor } from './editor';

export class Palette {
  private tiles: HTMLElement[] = [];
  private kinds: HTMLSelectElement;

  constructor(private editor: Editor, parent: HTMLElement) {
    const list = document.createElement('div');
    list.id = 'tileList';
    editor.vocabulary.tiles.forEach((tile, code) => {
      const item = document.createElement('button');
      item.className = 'tile';
      item.dataset.code = String(code);
      item.textContent = `${code.toString(16).toUpperCase()}  ${tile.name}`;
      item.addEventListener('click', () => editor.setTile(code));
      list.appendChild(item);
      this.tiles.push(item);
    });
    parent.appendChild(list);
    const label = document.createElement('label');
    label.textContent = 'Entity kind ';
    this.kinds = document.createElement('select');
    this.kinds.id = 'entityKind';
    editor.vocabulary.entityKinds.forEach((k, i) => this.kinds.add(new Option(k.label, String(i))));
    this.kinds.addEventListener('change', () => { editor.entityKind = Number(this.kinds.value); });
    label.appendChild(this.kinds);
    parent.appendChild(label);
    const lightLabel = document.createElement('label');
    lightLabel.textContent = ' Light type ';
    const types = document.createElement('select');
    types.id = 'lightType';
    editor.vocabulary.lightTypes.forEach((t) => types.add(new Option(t, t)));
    types.value = editor.lightType;
    types.addEventListener('change', () => { editor.lightType = types.value; });
    lightLabel.appendChild(types);
    parent.appendChild(lightLabel);
    editor.listen((what) => { if (what === 'tool') this.refresh(); });
    this.refresh();
  }

  private refresh(): void {
    this.tiles.forEach((t, code) => t.classList.toggle('chosen', code === this.editor.tile));
    this.kinds.value = String(this.editor.entityKind);
  }
}
