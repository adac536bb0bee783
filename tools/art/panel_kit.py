"""What the overlay's and the privacy screen's art scripts share: the warm palette, writing one SVG
per picture into a folder of assets/art, text children and the library file."""
import json
import os

ASSETS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), 'assets')

CREAM = '#FFF7E6'
CREAM_DARK = '#D9B98A'
CREAM_SHADE = '#F1E2C4'
HONEY = '#F6C453'
HONEY_DARK = '#B9862A'
ROSE = '#F49AA6'
ROSE_DARK = '#B85C6B'
ROSE_SHADE = '#E07F8D'
BROWN = '#6B4226'


def svg_writer(folder):
    """svg(name, x, y, w, h, body) writes assets/art/FOLDER/NAME with that viewBox and gives its library path."""
    here = os.path.join(ASSETS, 'art', folder)

    def svg(name, x, y, w, h, body):
        os.makedirs(here, exist_ok=True)
        with open(os.path.join(here, name), 'w') as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="%g %g %g %g">\n'
                    % (w, h, x, y, w, h))
            f.write(body)
            f.write('</svg>\n')
        return 'art/%s/%s' % (folder, name)
    return svg


def text(x, y, w, h, size, value='', color=BROWN, bold=True, align='left', name=None, **flags):
    t = {'width': w, 'height': h, 'text': value, 'font': '_sans', 'size': size, 'color': color, 'bold': bold,
         'align': align}
    t.update(flags)
    child = {'x': x, 'y': y, 'text': t}
    if name:
        child['name'] = name
    return child


def write_library(file_name, symbols):
    with open(os.path.join(ASSETS, 'library', file_name), 'w') as f:
        json.dump({'symbols': symbols}, f, indent=1, ensure_ascii=False)
        f.write('\n')
    print('wrote', len(symbols), 'symbols')


def question_card(x, y, w, h):
    """The cream card a question panel (the reset's, the forget button's) is drawn on, with its shade
    and a dotted honey border inside."""
    return ('<rect x="%g" y="%g" width="%g" height="%g" rx="44" fill="%s"/>\n'
            '<rect x="%g" y="%g" width="%g" height="%g" rx="44" fill="%s" stroke="%s" stroke-width="5"/>\n'
            '<rect x="%g" y="%g" width="%g" height="%g" rx="30" fill="none" stroke="%s" stroke-width="6" '
            'stroke-dasharray="2 18" stroke-linecap="round"/>\n'
            % (x, y + 8, w, h, CREAM_SHADE, x, y, w, h, CREAM, CREAM_DARK, x + 20, y + 20, w - 40, h - 40, HONEY))


def round_button(svg, name, r, fill, outline, shade, inner):
    """A round answer button of radius r with its shade and shine, `inner` drawn on it, written by `svg`."""
    return svg(name, -r - 6, -r - 6, 2 * r + 12, 2 * r + 20,
               '<circle cx="0" cy="8" r="%g" fill="%s"/>\n'
               '<circle cx="0" cy="0" r="%g" fill="%s" stroke="%s" stroke-width="5"/>\n'
               '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#FFFFFF" fill-opacity="0.35"/>\n%s'
               % (r, shade, r, fill, outline, -r * 0.35, -r * 0.62, r * 0.38, r * 0.14, inner))
